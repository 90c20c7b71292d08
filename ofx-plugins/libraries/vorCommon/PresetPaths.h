#pragma once

#include <string>

namespace VOR {

// The preset folders, where the preset dialogs start and what the export proposes. Paths are
// UTF-8 text; folders end with a separator.

// The factory presets inside the bundle.
std::string factoryPresetFolder(const std::string& bundlePath);

// The user presets inside the instance's user folder.
std::string userPresetFolder(const std::string& userFolder);

// The folder that holds the path: the text before its last separator ("/" is one on every
// system), or the whole text without one.
std::string parentFolderOf(const std::string& path);

// The Documents folder of the user profile.
std::string documentsFolder();

// True when the path names an existing file or folder.
bool entryExists(const std::string& path);

// pluginName + "_preset_" + the local time as "%y%m%d-%H%M%S" + ".xml".
std::string exportFileName(const std::string& pluginName);

} // namespace VOR
