#pragma once

#include <cstdint>
#include <string>

namespace VOR {

// The plug-in name and version that a preset file says wrote it.
struct PresetHeader {
    std::string pluginName;
    std::int32_t versionMajor;
    std::int32_t versionMinor;
};

// Reads the "pluginName", "pluginVersionMajor" and "pluginVersionMinor" members of the root
// "SerializableClass"; a later member of the same name overrides an earlier one. Throws
// std::runtime_error "Could not load XML file" for text that does not parse and "Missing
// critical information in the XML" for a document without the root, a member, a name or a
// version (-1 counts as none); a version that is not a number throws the conversion errors of
// presetVersionNumber.
PresetHeader readPresetHeader(const std::string& xmlText);

} // namespace VOR
