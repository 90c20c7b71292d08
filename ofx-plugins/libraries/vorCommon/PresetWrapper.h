#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace VOR {

// Where a preset file comes from.
enum class PresetKind : std::int32_t { factory = 0, user = 1, external = 2 };

// One preset file known to an effect instance, with the plug-in name and version of its header.
// It exists only for a file whose header passed readHeader.
struct PresetWrapper {
    // Throws std::runtime_error (or the conversion errors of a version, std::invalid_argument
    // and std::out_of_range) when the header cannot be read.
    PresetWrapper(const std::string& path, PresetKind kind);

    // The kind's tag, a space and the presetFileTitle of the path: "[USER] Warm look".
    std::string makeLabel() const;
    // The header of the file at path, as readPresetHeader reads it. A file that readPresetFile
    // refuses throws std::runtime_error "Could not load XML file: " + the reason.
    void readHeader();

    std::string path;
    std::string label;
    PresetKind kind;
    std::string pluginName;
    std::int32_t versionMajor = -1;
    std::int32_t versionMinor = -1;
};

void deletePresetWrapper(PresetWrapper* wrapper);

struct PresetWrapperDeleter {
    void operator()(PresetWrapper* wrapper) const { deletePresetWrapper(wrapper); }
};

using PresetWrapperPtr = std::unique_ptr<PresetWrapper, PresetWrapperDeleter>;

} // namespace VOR
