#include "vorCommon/UserFolderProblems.h"

#include "platform/FileHelpers.h"
#include "platform/NativePath.h"
#include "platform/PathSeparator.h"

#include <filesystem>
#include <system_error>

namespace VOR {

namespace {

namespace fs = std::filesystem;

// Why the system refused to create a folder, for a user rather than a programmer.
std::string creationRefusal(std::error_code error) {
    if (error == std::errc::permission_denied || error == std::errc::operation_not_permitted) {
        return "permission to create it was denied";
    }
    if (error == std::errc::read_only_file_system) {
        return "its disk is read-only";
    }
    if (error == std::errc::no_space_on_device) {
        return "its disk is full";
    }
    if (error == std::errc::no_such_file_or_directory) {
        return "the folder that should hold it is missing";
    }
    if (error == std::errc::not_a_directory) {
        return "an entry on its path is a file, not a folder";
    }
    return "the system refused (" + error.message() + ")";
}

std::string entryKindText(fs::file_type type) {
    switch (type) {
    case fs::file_type::regular:
        return "a file";
    case fs::file_type::fifo:
        return "a named pipe (FIFO)";
    case fs::file_type::socket:
        return "a socket";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    default:
        return "an entry of another kind";
    }
}

// What stands at the path instead of a folder. A trailing separator would make the system
// follow a link, so the entry itself is looked at without one.
std::string whyNoFolder(const std::string& folder, std::error_code creationError) {
    std::string entry = folder;
    while (entry.size() > 1 && entry.back() == kPathSeparator) {
        entry.pop_back();
    }
    const fs::path path = nativePath(entry);
    std::error_code ignored;
    const fs::file_type own = fs::symlink_status(path, ignored).type();
    if (own == fs::file_type::not_found || own == fs::file_type::none) {
        return folder + " could not be created: " + creationRefusal(creationError);
    }
    if (own != fs::file_type::symlink) {
        return folder + " is " + entryKindText(own) + ", not a folder";
    }
    std::error_code targetError;
    const fs::file_type target = fs::status(path, targetError).type();
    if (targetError == std::errc::too_many_symbolic_link_levels) {
        return folder + " is a link that leads back to itself, not a folder";
    }
    if (target == fs::file_type::not_found) {
        return folder + " is a link to " + utf8PathText(fs::read_symlink(path, ignored)) +
               ", which does not exist";
    }
    return folder + " is a link to " + entryKindText(target) + ", not to a folder";
}

} // namespace

std::optional<std::string> makeUserFolder(const std::string& folder) {
    std::error_code creationError;
    try {
        createDirectory(folder);
    } catch (const fs::filesystem_error& failure) {
        creationError = failure.code();
    }
    std::error_code ignored;
    if (fs::is_directory(nativePath(folder), ignored)) {
        return std::nullopt;
    }
    return whyNoFolder(folder, creationError);
}

} // namespace VOR
