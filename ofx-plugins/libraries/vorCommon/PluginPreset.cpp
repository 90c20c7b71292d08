#include "vorCommon/PluginPreset.h"

#include "vorCommon/PresetNumbers.h"

namespace VOR {

PluginPreset::PluginPreset() {
    registerMember("pluginName", pluginName, "");
    registerMember("pluginVersionMajor", pluginVersionMajor, "-1");
    registerMember("pluginVersionMinor", pluginVersionMinor, "-1");
    registerMember("colorEngineVersion", colorEngineVersion, "0");
}

void PluginPreset::setInfo(const std::string& name, std::int32_t major, std::int32_t minor,
                           std::int32_t colorEngine) {
    pluginName.setValue(name);
    pluginVersionMajor.setValue(std::to_string(major));
    pluginVersionMinor.setValue(std::to_string(minor));
    colorEngineVersion.setInt(colorEngine);
}

std::int32_t PluginPreset::getVersionMajor() const {
    return presetVersionNumber(pluginVersionMajor.getValue());
}

std::int32_t PluginPreset::getVersionMinor() const {
    return presetVersionNumber(pluginVersionMinor.getValue());
}

void PluginPreset::addModulePreset(ModulePreset& preset) {
    registerClass(preset.getClassName(), &preset);
    modulePresets[preset.getClassName()] = &preset;
}

const ModulePreset* PluginPreset::findModulePreset(const std::string& name) const {
    const auto found = modulePresets.find(name);
    return found != modulePresets.end() ? found->second : nullptr;
}

} // namespace VOR
