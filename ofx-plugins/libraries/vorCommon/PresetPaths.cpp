#include "vorCommon/PresetPaths.h"

#include "platform/LocalTime.h"
#include "platform/NativePath.h"
#include "platform/PathSeparator.h"
#include "platform/UserFolders.h"
#include "vorCommon/PresetFiles.h"

#include <ctime>
#include <filesystem>
#include <system_error>

namespace VOR {

std::string factoryPresetFolder(const std::string& bundlePath) {
    return bundlePath + "Contents" + kPathSeparator + "Resources" + kPathSeparator + "presets" +
           kPathSeparator;
}

std::string userPresetFolder(const std::string& userFolder) {
    return userFolder + "presets" + kPathSeparator;
}

std::string parentFolderOf(const std::string& path) {
    const std::string separators = {'/', kPathSeparator};
    const std::string::size_type last = path.find_last_of(separators);
    return last == std::string::npos ? path : path.substr(0, last);
}

std::string documentsFolder() {
    return getUserProfileFolder() + kPathSeparator + "Documents" + kPathSeparator;
}

bool entryExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && std::filesystem::exists(nativePath(path), error);
}

std::string exportFileName(const std::string& pluginName) {
    const std::tm now = localTime(std::time(nullptr));
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%y%m%d-%H%M%S", &now);
    return pluginName + "_preset_" + stamp + kPresetExtension;
}

} // namespace VOR
