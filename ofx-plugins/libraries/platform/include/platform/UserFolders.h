#pragma once

#include <string>

// The user's roaming application-data folder followed by "ZOV" and a separator, in UTF-8;
// empty when the system does not know the folder (with a platformTrace line).
std::string getUserDataFolder();

// Makes sure the roaming application-data folder itself exists. Windows keeps it for every
// user; a fresh Linux account may have no XDG data folder yet, which is created private (0700).
// Failures are left to the folder creation that follows.
void createRoamingAppDataFolder();

// The user's profile (home) folder in UTF-8, without a trailing separator; empty when unset
// or, on Linux, relative.
std::string getUserProfileFolder();
