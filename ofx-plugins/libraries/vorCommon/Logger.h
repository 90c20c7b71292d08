#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class LogLevel : std::int32_t { info = 0, warning = 1, error = 2 };

// One moved-aside log file: folder + file name, and the 13-character stamp of its name.
struct RotatedLog {
    std::string path;
    std::string stamp;
};

// Writes the per-user log file. The first instance of a process starts a fresh file; every line
// of the process goes to it through a single stream shared by every Logger.
class Logger {
public:
    Logger(const std::string& name, std::int32_t versionMajor, std::int32_t versionMinor,
           std::int32_t versionPatch, const std::string& bundlePath);

    // One whole line, "[info] " / "[warning] " / "[error] " first; dropped while no file is open.
    static void log(const std::string& message, LogLevel level, bool withTimestamp);
    // Local time "%Y-%m-%d %H:%M:%S.mmm".
    static std::string currentTimestamp();
    // To the OpenFX support library's debug log, never to the file.
    static void trace(const std::string& message);

    void writeHeader();
    std::vector<RotatedLog> listRotatedLogs(const std::string& prefix);
    void deleteOldLogs(const std::string& prefix);

private:
    // Moves a log with lines aside, opens the fresh file and prunes the history.
    void rotate(const std::string& movedAsidePath);
    std::string logFolder() const;
    std::string logFilePrefix() const;

    std::string name;
    std::int32_t versionMajor;
    std::int32_t versionMinor;
    std::int32_t versionPatch;
    std::string bundlePath;
    std::string logFilePath;
};
