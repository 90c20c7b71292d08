#include "vorCommon/PresetWrapper.h"

#include "platform/PathSeparator.h"
#include "vorCommon/Logger.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetHeader.h"

namespace VOR {

namespace {

constexpr char kPresetExtension[] = ".xml";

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

std::string fileTitle(const std::string& path) {
    const std::string::size_type separator = path.rfind(kPathSeparator);
    std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    // Only the first ".xml" counts: "a.xml.xml" keeps its whole name.
    const std::string::size_type extension = name.find(kPresetExtension);
    if (extension != std::string::npos &&
        extension + std::char_traits<char>::length(kPresetExtension) == name.size()) {
        name.erase(extension);
    }
    return name;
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
    return std::string(kindTag(kind)) + " " + fileTitle(path);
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
