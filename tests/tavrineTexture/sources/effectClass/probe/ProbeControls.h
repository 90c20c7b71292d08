#pragma once

// Test tooling, not shipped: the Morvelane effect class under a probe effect with a few extra
// controls. Its description stops quietly where the host refuses a parameter, so that the effect
// meets the refusal again when it builds its modules.

#include "MorvelaneModulesSettings.h"

namespace effectClassProbe {

inline constexpr char kMessageId[] = "effectClassProbe";

// Set and clear the effect's preset-loading flag, as a preset load does.
inline constexpr char kBusyOn[] = "probe_busyOn";
inline constexpr char kBusyOff[] = "probe_busyOff";
// Passes a change of kBusyEditTarget to the modules with the preset-loading flag given as set.
inline constexpr char kBusyEdit[] = "probe_busyEdit";
inline constexpr char kBusyEditTarget[] = "halation_blend";
// Reports kModulesReport followed by the names of the modules built, sorted, space-separated.
inline constexpr char kListModules[] = "probe_listModules";
inline constexpr char kModulesReport[] = "modules:";
// Boolean: while on, a render writes the frame's settings record, as the modules give it at the
// render time, into the start of the output's bottom row instead of rendering the picture.
inline constexpr char kRecordSettings[] = "probe_recordSettings";

inline constexpr int kRecordPixels = static_cast<int>(
    (sizeof(VOR::MorvelaneModulesSettings) + 4 * sizeof(float) - 1) / (4 * sizeof(float)));

} // namespace effectClassProbe
