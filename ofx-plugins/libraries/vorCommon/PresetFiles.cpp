#include "vorCommon/PresetFiles.h"

#include "platform/NativePath.h"
#include "platform/RegularFile.h"
#include "platform/TextConversion.h"

#include <algorithm>
#include <filesystem>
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

// Through a link, the file it names is replaced and the link stays.
std::string replacedFile(const std::string& path) {
    std::error_code error;
    if (!fs::is_symlink(nativePath(path), error)) {
        return path;
    }
    const fs::path linked = fs::canonical(nativePath(path), error);
    return error ? path : utf8PathText(linked);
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

std::error_code readPresetFile(const std::string& path, std::string& text) {
    return readRegularFile(path, kPresetFileSizeLimit, text);
}

std::error_code writePresetFile(const std::string& path, const std::string& text) {
    const std::string target = replacedFile(path);
    switch (entryKind(target)) {
    case EntryKind::missing:
    case EntryKind::regularFile:
        break;
    case EntryKind::folder:
        return std::make_error_code(std::errc::is_a_directory);
    case EntryKind::other:
        return notRegularFileError();
    }
    // The first of "name.tmp", "name.tmp1", ... that can be created new. Creating it exclusively
    // means that a file or folder of the user's that carries such a name is never touched, and
    // that exports running at once never share one.
    for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
        const std::string temporary =
            target + kTemporarySuffix + (attempt > 0 ? std::to_string(attempt) : std::string());
        std::error_code failure = createNewTextFile(temporary, text, target);
        if (failure == std::errc::file_exists || failure == std::errc::is_a_directory) {
            continue;
        }
        if (failure) {
            return failure;
        }
        // A rename, not a write in place: a write that fails part-way must leave the old preset
        // whole. The new file was given the old one's permissions; other hard links to the old
        // file keep the old contents, as they would after any editor's safe save.
        fs::rename(nativePath(temporary), nativePath(target), failure);
        if (failure) {
            std::error_code ignored;
            fs::remove(nativePath(temporary), ignored);
            const std::error_condition condition = failure.default_error_condition();
            return std::error_code(condition.value(), condition.category());
        }
        return {};
    }
    return std::make_error_code(std::errc::file_exists);
}

bool presetFileExists(const std::string& path) {
    return entryKind(path) != EntryKind::missing;
}

} // namespace VOR
