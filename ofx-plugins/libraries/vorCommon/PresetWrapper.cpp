#include "vorCommon/PresetWrapper.h"

#include "vorCommon/Logger.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetHeader.h"
#include "vorCommon/PresetLabels.h"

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
    const PresetHeader header = readPresetHeader(readPresetFile(path));
    pluginName = header.pluginName;
    versionMajor = header.versionMajor;
    versionMinor = header.versionMinor;
}

void deletePresetWrapper(PresetWrapper* wrapper) {
    delete wrapper;
}

} // namespace VOR
