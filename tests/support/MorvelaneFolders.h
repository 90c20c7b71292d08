#pragma once

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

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

// The local time a log file moved aside carries in its name: yymmdd-HHMMSS.
inline std::string logStampAt(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    char stamp[14];
    std::strftime(stamp, sizeof stamp, "%y%m%d-%H%M%S", &local);
    return stamp;
}
