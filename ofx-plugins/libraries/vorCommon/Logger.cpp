#include "vorCommon/Logger.h"

#include "ofxsLog.h"
#include "platform/FileHelpers.h"
#include "platform/LocalTime.h"
#include "platform/NativePath.h"
#include "platform/PathSeparator.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"
#include "platform/Trace.h"
#include "platform/UserFolders.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <system_error>

namespace {

// Shared by the whole process: every Logger writes to the newest file, from any thread.
AppendFile logStream;
std::mutex logStreamMutex;
// The log file that this process has rotated and opened; it rotates once per process.
std::string rotatedLogPath;
// Rotation waits this long for another process's rotation in the same folder, then goes on.
constexpr int kRotationLockTimeoutMilliseconds = 10000;
constexpr char traceTag[] = "[ZOV] ";

// The platform layer's folder and file messages go where the trace lines of this system go,
// from the moment the library is loaded.
const bool platformTraceReceived = (setTraceReceiver(&Logger::trace), true);

constexpr std::size_t kKeptRotatedLogs = 10;
constexpr char kRule[] = "==================================================================";

const char* levelPrefix(LogLevel level) {
    switch (level) {
    case LogLevel::warning:
        return "[warning] ";
    case LogLevel::error:
        return "[error] ";
    default:
        return "[info] ";
    }
}

// Two digits each of year, month, day, a hyphen, then hour, minute and second.
std::string rotationStamp() {
    const std::tm now = localTime(std::time(nullptr));
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d%02d%02d-%02d%02d%02d", now.tm_year % 100,
                  now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return stamp;
}

// The listing's file-name pattern: prefix + "_*.log".
bool matchesListingPattern(const std::string& fileName, const std::string& namePrefix) {
    const std::string extension = ".log";
    return fileName.size() >= namePrefix.size() + extension.size() &&
           fileName.compare(0, namePrefix.size(), namePrefix) == 0 &&
           fileName.compare(fileName.size() - extension.size(), extension.size(), extension) == 0;
}

// Once the process has rotated the log, a later instance opens the file at the log path again:
// the one the first instance opened, or the one that the user or another process left there since.
bool reopensProcessLog(const std::string& path) {
    std::lock_guard<std::mutex> lock(logStreamMutex);
    if (rotatedLogPath != path) {
        return false;
    }
    logStream.open(path);
    return true;
}

bool isEmptyFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::file_size(nativePath(path), error) == 0 && !error;
}

// The stamp of a rotated log's name after its prefix: the rest must be exactly a rotation stamp
// and ".log". Empty for any other name.
std::string rotatedStamp(const std::string& rest) {
    // Where the shape has a 0 the name has any decimal digit.
    constexpr char kStampShape[] = "000000-000000";
    constexpr std::size_t kStampLength = sizeof kStampShape - 1;
    constexpr char kExtension[] = ".log";
    if (rest.size() != kStampLength + sizeof kExtension - 1 ||
        rest.compare(kStampLength, std::string::npos, kExtension) != 0) {
        return {};
    }
    for (std::size_t index = 0; index < kStampLength; ++index) {
        const char c = rest[index];
        const bool fits =
            kStampShape[index] == '0' ? c >= '0' && c <= '9' : c == kStampShape[index];
        if (!fits) {
            return {};
        }
    }
    return rest.substr(0, kStampLength);
}

void logListingFailure(int errorCode) {
    Logger::log("Looking for old log files routine failed with error: " + std::to_string(errorCode),
                LogLevel::warning, false);
}

} // namespace

Logger::Logger(const std::string& name, std::int32_t versionMajor, std::int32_t versionMinor,
               std::int32_t versionPatch, const std::string& bundlePath)
    : name(name), versionMajor(versionMajor), versionMinor(versionMinor),
      versionPatch(versionPatch), bundlePath(bundlePath) {
    const std::string folder = logFolder();
    createDirectory(folder);
    logFilePath = folder + logFilePrefix() + ".log";
    // A host that makes an instance per frame would otherwise push the user's history out with
    // headers: the process rotates once, and later instances go on in the log file.
    if (!reopensProcessLog(logFilePath)) {
        rotate(folder + logFilePrefix() + "_" + rotationStamp() + ".log");
    }
    writeHeader();
}

void Logger::rotate(const std::string& movedAsidePath) {
    // Hosts and render nodes of one account share the folder: one process at a time moves the
    // file aside, opens the fresh one and prunes, so none of them loses another's header or
    // lines. Lines themselves are whole appends and need no lock.
    const FolderLock rotation(logFolder(), kRotationLockTimeoutMilliseconds);
    bool opened = false;
    {
        // The previous file is closed before it moves: Windows refuses to move an open file.
        // Other threads wait for the fresh file rather than lose their lines.
        std::lock_guard<std::mutex> lock(logStreamMutex);
        logStream.close();
        // Only a regular file with lines moves: an empty one, as a full disk leaves, is no
        // history. A taken stamp leaves the file to be continued. Neither a copy nor a
        // truncation ever happens, so a process still appending to the old file keeps its
        // lines, in the file under its new name.
        if (entryKind(logFilePath) == EntryKind::regularFile && !isEmptyFile(logFilePath)) {
            moveFileAside(logFilePath, movedAsidePath);
        }
        // Anything but a regular file at the log path (a FIFO, a folder) leaves the log closed.
        opened = !logStream.open(logFilePath);
        rotatedLogPath = logFilePath;
    }
    // A start that cannot write its own log deletes none of the old ones.
    if (opened) {
        deleteOldLogs(logFilePrefix());
    }
}

void Logger::log(const std::string& message, LogLevel level, bool withTimestamp) {
    const std::string stamp = withTimestamp ? currentTimestamp() + ": " : std::string();
    const std::string line = levelPrefix(level) + stamp + message + '\n';
    std::lock_guard<std::mutex> lock(logStreamMutex);
    logStream.append(line);
}

std::string Logger::currentTimestamp() {
    using namespace std::chrono;
    const system_clock::time_point now = system_clock::now();
    const auto wholeSeconds = floor<seconds>(now);
    const auto millisecondsInSecond = duration_cast<milliseconds>(now - wholeSeconds).count();
    const std::tm local = localTime(system_clock::to_time_t(wholeSeconds));
    char dateTime[32];
    std::strftime(dateTime, sizeof dateTime, "%Y-%m-%d %H:%M:%S", &local);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(millisecondsInSecond));
    return std::string(dateTime) + fraction;
}

void Logger::trace(const std::string& message) {
    const std::tm now = localTime(std::time(nullptr));
    const std::string line = std::string(traceTag) + std::to_string(now.tm_year + 1900) + "-" +
                             std::to_string(now.tm_mon + 1) + "-" + std::to_string(now.tm_mday) +
                             " " + std::to_string(now.tm_hour) + ":" + std::to_string(now.tm_min) +
                             ":" + std::to_string(now.tm_sec) + " : " + message;
    OFX::Log::print("%s", line.c_str());
}

void Logger::writeHeader() {
    std::ostringstream header;
    header << kRule;
    header << "\n\t\t" << name << " - Logging started";
    header << "\n" << kRule;
    header << "\n> Plugin Version\t\t: " << versionMajor << "." << versionMinor << "."
           << versionPatch;
    header << "\n> Timestamp\t\t\t: " << ctimeText(std::time(nullptr));
    header << "\n> Host System Info: ";
    header << "\n\t- OS: \n" << hostOperatingSystemText();
    header << "\n\t- CPU: "
           << "\n\t\t" << hostProcessorText();
    header << "\n\t- Memory: "
           << "\n\t\t" << hostMemoryText();
    header << "\n\t- Plugin Bundle Path: "
           << "\n\t\t" << bundlePath;
    header << "\n"
           << "\n"
           << kRule;
    header << "\n[info] Logging start\n";
    std::lock_guard<std::mutex> lock(logStreamMutex);
    logStream.append(header.str());
}

std::vector<RotatedLog> Logger::listRotatedLogs(const std::string& prefix) {
    const std::string folder = logFolder();
    const std::string namePrefix = prefix + "_";
    std::error_code error;
    std::filesystem::directory_iterator entry(nativePath(folder), error);
    if (error) {
        logListingFailure(error.value());
        return {};
    }
    std::vector<RotatedLog> found;
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        const std::string fileName = utf8PathText(entry->path().filename());
        if (!matchesListingPattern(fileName, namePrefix)) {
            continue;
        }
        const std::string stamp = rotatedStamp(fileName.substr(namePrefix.size()));
        if (!stamp.empty()) {
            found.push_back({folder + fileName, stamp});
        }
    }
    // A folder without old files, as every fresh one is, is no failure of the listing.
    if (error) {
        logListingFailure(error.value());
    }
    return found;
}

void Logger::deleteOldLogs(const std::string& prefix) {
    std::vector<RotatedLog> rotated = listRotatedLogs(prefix);
    // Within the years 2000 to 2099 the greatest stamp is the newest.
    std::sort(rotated.begin(), rotated.end(),
              [](const RotatedLog& a, const RotatedLog& b) { return a.stamp > b.stamp; });
    for (std::size_t index = kKeptRotatedLogs; index < rotated.size(); ++index) {
        std::error_code error;
        // Another process pruning the same folder may have deleted it first.
        if (!std::filesystem::remove(nativePath(rotated[index].path), error) &&
            entryKind(rotated[index].path) != EntryKind::missing) {
            log("Failed to delete old log files", LogLevel::error, false);
        }
    }
}

std::string Logger::logFolder() const {
    return getUserDataFolder() + name + kPathSeparator + "log" + kPathSeparator;
}

std::string Logger::logFilePrefix() const {
    return "ZOV_" + name;
}
