#pragma once

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <sys/stat.h>

// Entries that a user folder may hold under a file's name and that no file call may wait on or
// read without end: each is made at a path that a test then hands to the code under test.
enum class HostileKind { fifo, zeroDevice, folder, danglingLink, loopingLink };

struct HostileEntry {
    const char* label;
    HostileKind kind;
};

inline void PrintTo(const HostileEntry& entry, std::ostream* out) {
    *out << entry.label;
}

inline const std::vector<HostileEntry>& hostileEntries() {
    static const std::vector<HostileEntry> entries = {
        {"fifo", HostileKind::fifo},
        {"linkToDevZero", HostileKind::zeroDevice},
        {"folder", HostileKind::folder},
        {"danglingLink", HostileKind::danglingLink},
        {"loopingLink", HostileKind::loopingLink},
    };
    return entries;
}

// Makes the entry at path; a looping link also makes its partner at path + ".partner".
inline void makeHostileEntry(HostileKind kind, const std::string& path) {
    namespace fs = std::filesystem;
    switch (kind) {
    case HostileKind::fifo:
        mkfifo(path.c_str(), 0600);
        break;
    case HostileKind::zeroDevice:
        fs::create_symlink("/dev/zero", path);
        break;
    case HostileKind::folder:
        fs::create_directory(path);
        std::ofstream(path + "/inside") << "x";
        break;
    case HostileKind::danglingLink:
        fs::create_symlink(path + ".missing", path);
        break;
    case HostileKind::loopingLink:
        fs::create_symlink(path + ".partner", path);
        fs::create_symlink(path, path + ".partner");
        break;
    }
}

// What the entry is now, links not followed, to see that nothing replaced or emptied it.
inline std::filesystem::file_type hostileEntryType(const std::string& path) {
    std::error_code ignored;
    return std::filesystem::symlink_status(path, ignored).type();
}
