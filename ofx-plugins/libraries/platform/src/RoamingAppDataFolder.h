#pragma once

#include <optional>
#include <string>

// The system's roaming application-data folder in UTF-8, without the brand folder;
// no value when the system cannot name it.
std::optional<std::string> roamingAppDataFolder();
