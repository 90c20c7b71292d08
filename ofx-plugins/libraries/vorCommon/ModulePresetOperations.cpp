// A module's presets: built from the defaults, captured from the values and applied back.

#include "vorCommon/Module.h"

#include <stdexcept>

namespace VOR {

ModulePresetMap Module::buildDefaultPresets() {
    if (!supportsPresets) {
        throw std::invalid_argument("Calling a preset on a module not supporting presets");
    }
    ModulePresetMap built;
    for (auto& [presetName, preset] : presets) {
        preset = std::make_unique<ModulePreset>(presetName);
        preset->fillFromDefaults(params);
        built.emplace(presetName, preset.get());
    }
    return built;
}

void Module::capturePresets(double time) {
    for (const auto& [presetName, preset] : presets) {
        if (preset != nullptr) {
            preset->captureValues(params, time);
        }
    }
}

void Module::applyPresets() {
    for (const auto& [presetName, preset] : presets) {
        if (preset != nullptr) {
            preset->applyToParams(params);
        }
    }
}

} // namespace VOR
