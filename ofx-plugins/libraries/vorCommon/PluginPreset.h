#pragma once

#include "vorCommon/ModulePreset.h"
#include "xmls/Serializable.h"
#include "xmls/xInt.h"
#include "xmls/xString.h"

#include <cstdint>
#include <map>
#include <string>

namespace VOR {

// A whole look: the plug-in name and version that wrote it and one module preset per module.
// The module presets are attached, not owned.
class PluginPreset : public xmls::Serializable {
public:
    // The plug-in members start as "", "-1", "-1" and "0".
    PluginPreset();

    void setInfo(const std::string& name, std::int32_t major, std::int32_t minor,
                 std::int32_t colorEngine);
    const std::string& getPluginName() const { return pluginName.getValue(); }
    // Both throw the conversion errors of presetVersionNumber.
    std::int32_t getVersionMajor() const;
    std::int32_t getVersionMinor() const;

    // Written and read as the "Class" element named after the preset's class name.
    void addModulePreset(ModulePreset& preset);
    // The module preset added under that name, or null.
    const ModulePreset* findModulePreset(const std::string& name) const;

private:
    xmls::xString pluginName;
    xmls::xString pluginVersionMajor;
    xmls::xString pluginVersionMinor;
    xmls::xInt colorEngineVersion;
    // By the name each was added under; reading a file may change their class names.
    std::map<std::string, const ModulePreset*> modulePresets;
};

} // namespace VOR
