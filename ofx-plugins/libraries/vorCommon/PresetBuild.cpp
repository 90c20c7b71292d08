// The whole look as one preset: the plug-in's own members and one module preset per module.

#include "vorCommon/BasePlugin.h"

#include "vorCommon/PresetNames.h"

namespace VOR {

std::unique_ptr<PluginPreset> BasePlugin::buildPluginPreset(bool withValues, double time) {
    auto preset = std::make_unique<PluginPreset>();
    if (withValues) {
        preset->setInfo(pluginName, versionMajor, versionMinor, colorEngineVersion);
    }
    globalPreset = std::make_unique<ModulePreset>(kGlobalPresetOwner);
    globalPreset->fillFromDefaults(paramRegistry);
    preset->addModulePreset(*globalPreset);
    if (withValues) {
        globalPreset->captureValues(paramRegistry, time);
    }
    for (const auto& [moduleName, module] : moduleMap) {
        if (!module->getSupportsPresets()) {
            continue;
        }
        for (const auto& [presetName, modulePreset] : module->buildDefaultPresets()) {
            preset->addModulePreset(*modulePreset);
        }
        if (withValues) {
            module->capturePresets(time);
        }
    }
    return preset;
}

} // namespace VOR
