#include "platform/UserFolders.h"

#include "RoamingAppDataFolder.h"
#include "platform/PathSeparator.h"
#include "platform/Trace.h"

std::string getUserDataFolder() {
    const std::optional<std::string> roaming = roamingAppDataFolder();
    if (!roaming) {
        platformTrace("Failed to find User Profile folder.");
        return {};
    }
    if (roaming->empty()) {
        return {};
    }
    return withTrailingSeparator(*roaming) + "ZOV" + kPathSeparator;
}
