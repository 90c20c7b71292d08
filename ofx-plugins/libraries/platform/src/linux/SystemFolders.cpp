#include "RoamingAppDataFolder.h"
#include "platform/PathSeparator.h"
#include "platform/UserFolders.h"

#include <cstdlib>

namespace {

std::string environmentText(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : "";
}

} // namespace

std::optional<std::string> roamingAppDataFolder() {
    // The XDG base-directory rules: a relative XDG_DATA_HOME is ignored like an unset one.
    const std::string dataHome = environmentText("XDG_DATA_HOME");
    if (!dataHome.empty() && dataHome.front() == kPathSeparator) {
        return dataHome;
    }
    const std::string home = getUserProfileFolder();
    if (home.empty()) {
        return std::nullopt;
    }
    return withTrailingSeparator(home) + ".local" + kPathSeparator + "share";
}

std::string getUserProfileFolder() {
    return environmentText("HOME");
}
