#pragma once

// Test tooling, not shipped: the probe plug-in that host-level tests of the test host load.
//
// Effect "test.morvelane.probe" 1.0, written on the bare C API (no support layer), filter and
// general contexts, float RGBA clips "Source" and "Output"; its render copies Source to Output
// inside the render window. Parameters, one of every type the host keeps:
//
//   int 1 (0..100), double 0.5, bool false, choice A/B/C (0), strChoice x/y/z labelled X/Y/Z
//   ("x"), string "text", rgb (0.1, 0.2, 0.3), rgba (0.1, 0.2, 0.3, 0.4), double2D (1, 2),
//   int2D (1, 2), double3D (1, 2, 3), int3D (1, 2, 3), group, page,
//   edit    push button: the plug-in reads each value parameter through paramGetValue and sets
//           it through paramSetValue to its edited value (below)
//   bounce  integer: whenever it changes, the plug-in sets it to its value plus one
//   fault   string: what the next render does wrong (kFault... below)

namespace probe {

constexpr const char* kPluginIdentifier = "test.morvelane.probe";

// The edit button's rule: ints + 1, doubles * 2, bool negated, choice and string choice to the
// next option (wrapping), string + "!".
constexpr const char* kEditButton = "edit";
constexpr const char* kBounce = "bounce";
constexpr const char* kFault = "fault";

constexpr const char* kFaultLeakImage = "leakImage";       // keeps the source image
constexpr const char* kFaultWritePadding = "writePadding"; // writes past the first output row
constexpr const char* kFaultLeakMemory = "leakMemory";     // memoryAlloc without memoryFree
constexpr const char* kFaultReplyDefault = "replyDefault"; // render answers kOfxStatReplyDefault
constexpr const char* kFaultThrow = "throw";               // an exception leaves the main entry

} // namespace probe
