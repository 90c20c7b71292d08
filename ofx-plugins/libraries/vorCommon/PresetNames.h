#pragma once

#include <string>

namespace VOR {

// The owner of the look's own preset and of the look-wide preset parameters, where a module
// owner is the module's name.
inline constexpr char kGlobalPresetOwner[] = "global";

// The preset choice value that names no file: an edited look or an external file.
inline constexpr char kCustomPreset[] = "custom";

// How a preset menu shows kCustomPreset.
inline constexpr char kCustomPresetLabel[] = "-- custom --";

// A module's latest-preset text before any load.
inline constexpr char kNoPresetLoaded[] = "-- none --";

// Ends the name of each owner's button that loads a preset file chosen in a dialog.
inline constexpr char kLoadExternalPresetName[] = "preset_load_external";

// The names of the preset parameters, built here only: hosts keep values by these names in
// their projects.
inline constexpr char kGlobalPresetName[] = "preset_global";
inline constexpr char kLastPresetPrefix[] = "last_";
inline constexpr char kRecallPresetPrefix[] = "recall_";

// A module's preset choice.
inline std::string modulePresetName(const std::string& moduleName) {
    return moduleName + "_preset";
}

// The latest preset loaded through the choice presetName.
inline std::string lastPresetName(const std::string& presetName) {
    return kLastPresetPrefix + presetName;
}

// The preset to return to when a load through the choice presetName fails.
inline std::string recallPresetName(const std::string& presetName) {
    return kRecallPresetPrefix + presetName;
}

// The owner's button that loads a preset file chosen in a dialog.
inline std::string loadExternalPresetName(const std::string& owner) {
    return owner + "_" + kLoadExternalPresetName;
}

} // namespace VOR
