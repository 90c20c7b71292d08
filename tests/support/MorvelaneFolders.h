#pragma once

#include <cstdlib>
#include <filesystem>

// The plug-in's per-user folders under a data home, as the effect makes them; the default data
// home is the test's own XDG_DATA_HOME.
inline std::filesystem::path morvelaneUserFolder(std::filesystem::path dataHome = {}) {
    if (dataHome.empty()) {
        const char* fromEnvironment = std::getenv("XDG_DATA_HOME");
        dataHome = fromEnvironment != nullptr ? fromEnvironment : "";
    }
    return dataHome / "ZOV/Morvelane";
}

inline std::filesystem::path morvelaneLogFolder(const std::filesystem::path& dataHome = {}) {
    return morvelaneUserFolder(dataHome) / "log";
}

// The log file the newest logger writes to.
inline std::filesystem::path morvelaneLogFile(const std::filesystem::path& dataHome = {}) {
    return morvelaneLogFolder(dataHome) / "ZOV_Morvelane.log";
}

inline std::filesystem::path morvelanePresetFolder(const std::filesystem::path& dataHome = {}) {
    return morvelaneUserFolder(dataHome) / "presets";
}
