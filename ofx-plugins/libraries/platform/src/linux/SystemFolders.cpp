#include "RoamingAppDataFolder.h"
#include "platform/PathSeparator.h"
#include "platform/UserFolders.h"

#include <cstdlib>
#include <sys/stat.h>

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

// A relative HOME would put the user's folders under whatever folder the host runs in, so it
// counts as none, as a relative XDG_DATA_HOME does.
std::string getUserProfileFolder() {
    const std::string home = environmentText("HOME");
    return !home.empty() && home.front() == kPathSeparator ? home : std::string();
}

void createRoamingAppDataFolder() {
    const std::optional<std::string> roaming = roamingAppDataFolder();
    if (!roaming || roaming->empty()) {
        return;
    }
    // Each missing level in turn, from the root down; existing ones are left as they are.
    const std::string& path = *roaming;
    for (std::size_t end = path.find(kPathSeparator, 1);;
         end = path.find(kPathSeparator, end + 1)) {
        const std::string level = path.substr(0, end);
        if (!level.empty()) {
            mkdir(level.c_str(), 0700);
        }
        if (end == std::string::npos) {
            return;
        }
    }
}
