#pragma once

#include <string>

// The user's roaming application-data folder followed by "ZOV" and a separator, in UTF-8;
// empty when the system does not know the folder.
std::string getUserDataFolder();

// The user's profile (home) folder in UTF-8, without a trailing separator; empty when unset.
std::string getUserProfileFolder();
