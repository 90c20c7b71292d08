#include "vorCommon/PresetLabels.h"

#include "platform/PathSeparator.h"
#include "vorCommon/PresetFiles.h"
#include "vorCommon/PresetNames.h"

namespace VOR {

namespace {

// An empty folder would match every path.
bool isInside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.find(folder) != std::string::npos;
}

} // namespace

std::string presetFileTitle(const std::string& path) {
    const std::string::size_type separator = path.rfind(kPathSeparator);
    std::string title = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::string::size_type extension = title.find(kPresetExtension);
    if (extension != std::string::npos &&
        extension + std::char_traits<char>::length(kPresetExtension) == title.size()) {
        title.erase(extension);
    }
    return title;
}

std::string presetChoiceValue(const std::string& path, const std::string& bundlePath,
                              const std::string& userFolder) {
    if (isInside(path, bundlePath) || isInside(path, userFolder)) {
        return path;
    }
    return kCustomPreset;
}

std::string presetDisplayLabel(const std::string& path, const std::string& bundlePath,
                               const std::string& userFolder) {
    std::string tag = "[Ext]";
    if (isInside(path, bundlePath)) {
        tag = "[ZOV]";
    } else if (isInside(path, userFolder)) {
        tag = "[User]";
    }
    return tag + " " + presetFileTitle(path);
}

} // namespace VOR
