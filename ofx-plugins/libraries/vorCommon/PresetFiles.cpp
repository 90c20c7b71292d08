#include "vorCommon/PresetFiles.h"

#include "platform/NativePath.h"
#include "platform/TextConversion.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace VOR {

namespace {

namespace fs = std::filesystem;

constexpr char kTemporarySuffix[] = ".tmp";
constexpr int kTemporaryNameTries = 100;

bool hasPresetExtension(const std::string& name) {
    const std::string::size_type dot = name.rfind('.');
    return dot != std::string::npos && name.compare(dot, std::string::npos, kPresetExtension) == 0;
}

// What errno tells about the latest failed file call, or a general failure when it tells nothing.
std::error_code lastFileError() {
    const int error = errno;
    return error != 0 ? std::error_code(error, std::generic_category())
                      : std::make_error_code(std::errc::io_error);
}

// The same reason in the generic category, so that a file-system call reports it as errno would.
std::error_code asGenericError(const std::error_code& error) {
    const std::error_condition condition = error.default_error_condition();
    return std::error_code(condition.value(), condition.category());
}

// The first of "name.tmp", "name.tmp1", ... that names nothing yet, so that a file or folder of
// the user's that happens to carry such a name is never overwritten or removed.
std::optional<fs::path> freeTemporaryName(const fs::path& target) {
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        fs::path candidate = target;
        candidate += kTemporarySuffix;
        if (attempt > 0) {
            candidate += std::to_string(attempt);
        }
        std::error_code error;
        if (!fs::exists(fs::symlink_status(candidate, error))) {
            return candidate;
        }
    }
    return std::nullopt;
}

// Through a link, the file it names is replaced and the link stays.
fs::path replacedFile(const fs::path& path) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) {
        return path;
    }
    const fs::path linked = fs::canonical(path, error);
    return error ? path : linked;
}

} // namespace

std::vector<std::string> listPresetFiles(const std::string& folder) {
    std::error_code error;
    if (!fs::is_directory(nativePath(folder), error)) {
        return {};
    }
    std::vector<std::pair<std::u16string, std::string>> entries;
    for (fs::directory_iterator entry(nativePath(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        entries.emplace_back(utf8ToWide(utf8PathText(entry->path())),
                             utf8PathText(entry->path().filename()));
    }
    std::sort(entries.begin(), entries.end());

    std::vector<std::string> names;
    for (const auto& [sortKey, name] : entries) {
        if (hasPresetExtension(name)) {
            names.push_back(name);
        }
    }
    return names;
}

std::string readPresetFile(const std::string& path) {
    std::ifstream file(nativePath(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::error_code writePresetFile(const std::string& path, const std::string& text) {
    const fs::path target = replacedFile(nativePath(path));
    const std::optional<fs::path> freeName = freeTemporaryName(target);
    if (!freeName) {
        return std::make_error_code(std::errc::file_exists);
    }
    const fs::path& temporary = *freeName;

    errno = 0;
    std::ofstream file(temporary, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        return lastFileError();
    }
    file << text;
    // Closing flushes: a write or a flush that failed part-way leaves the stream failed.
    file.close();
    std::error_code failure = file.fail() ? lastFileError() : std::error_code();
    if (!failure) {
        fs::rename(temporary, target, failure);
        failure = asGenericError(failure);
    }
    if (failure) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
    }
    return failure;
}

bool presetFileExists(const std::string& path) {
    return std::ifstream(nativePath(path)).is_open();
}

} // namespace VOR
