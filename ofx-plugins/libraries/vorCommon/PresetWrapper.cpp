#include "vorCommon/PresetWrapper.h"

#include "vorCommon/Logger.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetHeader.h"
#include "vorCommon/PresetLabels.h"

#include <stdexcept>

namespace VOR {

namespace {

const char* kindTag(PresetKind kind) {
    switch (kind) {
    case PresetKind::factory:
        return "[ZOV]";
    case PresetKind::user:
        return "[USER]";
    default:
        return "[EXT]";
    }
}

} // namespace

PresetWrapper::PresetWrapper(const std::string& path, PresetKind kind) : path(path), kind(kind) {
    try {
        label = makeLabel();
        readHeader();
    } catch (const std::exception& failure) {
        Logger::trace(std::string("   !!! skipped creating this wrapper because of an error: ") +
                      failure.what());
        throw;
    }
}

std::string PresetWrapper::makeLabel() const {
    return std::string(kindTag(kind)) + " " + presetFileTitle(path);
}

void PresetWrapper::readHeader() {
    std::string text;
    const std::error_code failure = readPresetFile(path, text);
    if (failure) {
        throw std::runtime_error("Could not load XML file: " + failure.message());
    }
    const PresetHeader header = readPresetHeader(text);
    pluginName = header.pluginName;
    versionMajor = header.versionMajor;
    versionMinor = header.versionMinor;
}

void deletePresetWrapper(PresetWrapper* wrapper) {
    delete wrapper;
}

} // namespace VOR
