#pragma once

// Test tooling, not shipped: the Morvelane description and base class under an effect that
// reports, as log messages with the id below, what reaches it. Its extra push buttons:

namespace probe {

inline constexpr char kMessageId[] = "probe";

// Set and clear the effect's preset-loading flag, as a preset load does.
inline constexpr char kBusyOn[] = "probe_busyOn";
inline constexpr char kBusyOff[] = "probe_busyOff";
// In the effect's own registry with evaluateOnChange off.
inline constexpr char kQuiet[] = "probe_quiet";

// The reports: "paramChangedImpl " + the parameter name, "renderImpl", and "export" when a
// render takes an export request.
inline constexpr char kRenderReport[] = "renderImpl";
inline constexpr char kExportReport[] = "export";
inline constexpr char kChangeReport[] = "paramChangedImpl ";

} // namespace probe

namespace probe {

// The probe opens the support layer's debug log in the test's home folder under this name.
inline constexpr char kDebugLogName[] = "ofxDebug.log";

} // namespace probe
