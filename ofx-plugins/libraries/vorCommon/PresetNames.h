#pragma once

namespace VOR {

// The owner of the look's own preset and of the look-wide preset parameters, where a module
// owner is the module's name.
inline constexpr char kGlobalPresetOwner[] = "global";

// The preset choice value that names no file: an edited look or an external file.
inline constexpr char kCustomPreset[] = "custom";

// A module's latest-preset text before any load.
inline constexpr char kNoPresetLoaded[] = "-- none --";

// Ends the name of each owner's button that loads a preset file chosen in a dialog.
inline constexpr char kLoadExternalPresetName[] = "preset_load_external";

} // namespace VOR
