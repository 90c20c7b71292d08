#include "platform/UserFolders.h"

#include "vorCommon/Logger.h"
#include "RoamingAppDataFolder.h"
#include "platform/PathSeparator.h"

std::string getUserDataFolder() {
    const std::optional<std::string> roaming = roamingAppDataFolder();
    if (!roaming) {
        Logger::trace("Failed to find User Profile folder.");
        return {};
    }
    if (roaming->empty()) {
        return {};
    }
    return withTrailingSeparator(*roaming) + "ZOV" + kPathSeparator;
}
