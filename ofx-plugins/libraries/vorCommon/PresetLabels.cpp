#include "vorCommon/PresetLabels.h"

#include "platform/PathSeparator.h"

namespace VOR {

namespace {

constexpr char kXmlExtension[] = ".xml";

// An empty folder would match every path.
bool isInside(const std::string& path, const std::string& folder) {
    return !folder.empty() && path.find(folder) != std::string::npos;
}

std::string fileNameWithoutXml(const std::string& path) {
    const std::string::size_type separator = path.rfind(kPathSeparator);
    std::string fileName = separator == std::string::npos ? path : path.substr(separator + 1);
    const std::string::size_type extension = fileName.find(kXmlExtension);
    if (extension != std::string::npos &&
        extension + std::char_traits<char>::length(kXmlExtension) == fileName.size()) {
        fileName.erase(extension);
    }
    return fileName;
}

} // namespace

std::string presetChoiceValue(const std::string& path, const std::string& bundlePath,
                              const std::string& userFolder) {
    if (isInside(path, bundlePath) || isInside(path, userFolder)) {
        return path;
    }
    return "custom";
}

std::string presetDisplayLabel(const std::string& path, const std::string& bundlePath,
                               const std::string& userFolder) {
    std::string tag = "[Ext]";
    if (isInside(path, bundlePath)) {
        tag = "[ZOV]";
    } else if (isInside(path, userFolder)) {
        tag = "[User]";
    }
    return tag + " " + fileNameWithoutXml(path);
}

} // namespace VOR
