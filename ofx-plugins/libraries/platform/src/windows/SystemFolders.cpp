#include "RoamingAppDataFolder.h"
#include "WideText.h"
#include "platform/UserFolders.h"

#include <cstdlib>
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

std::optional<std::string> roamingAppDataFolder() {
    PWSTR folder = nullptr;
    const HRESULT result = SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder);
    std::optional<std::string> utf8Folder;
    if (SUCCEEDED(result)) {
        utf8Folder = wideToUtf8(folder);
    }
    // Windows asks for the buffer to be released whether or not the call succeeded.
    CoTaskMemFree(folder);
    return utf8Folder;
}

std::string getUserProfileFolder() {
    const wchar_t* profile = _wgetenv(L"USERPROFILE");
    return profile != nullptr ? wideToUtf8(profile) : std::string();
}

// The system keeps the roaming folder for every account.
void createRoamingAppDataFolder() {}
