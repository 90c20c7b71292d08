#pragma once

#include <cstdint>
#include <string>
#include <system_error>

// Files that must be regular files. None of these calls ever waits on a FIFO or a device: a
// path that names anything but a regular file is refused before a byte is read or written.

// What a path names, links followed. A dangling or looping link names nothing usable: a dangling
// one reads as missing, a looping one as other.
enum class EntryKind { missing, regularFile, folder, other };
EntryKind entryKind(const std::string& path);

// The reason given for a path that names an existing entry other than a regular file.
std::error_code notRegularFileError();

// Reads the whole regular file into text. Refuses any other kind of entry with
// notRegularFileError and a file longer than maxBytes with std::errc::file_too_large; text is
// then left empty.
std::error_code readRegularFile(const std::string& path, std::uintmax_t maxBytes,
                                std::string& text);

// Creates the file, which must not exist yet (so two writers never share it), and writes the
// text in text mode (CR LF line ends on Windows). When modelPath names a regular file, the new
// file gets its permissions. On failure the new file is removed again.
std::error_code createNewTextFile(const std::string& path, const std::string& text,
                                  const std::string& modelPath);

// A file that several processes append to at once, such as a log shared by every host of one
// account. It is created when missing and never truncated; each append is one system write at
// the file's end, so whole lines of different processes never interleave.
class AppendFile {
public:
    AppendFile() = default;
    ~AppendFile();
    AppendFile(const AppendFile&) = delete;
    AppendFile& operator=(const AppendFile&) = delete;

    // Closes the file open before, then opens the path; refuses anything but a regular file.
    std::error_code open(const std::string& path);
    bool isOpen() const;
    // False when the system took less than the whole text.
    bool append(const std::string& text);
    void close();

private:
    std::intptr_t handle = -1;
};

// An exclusive lock on a folder that several processes take around the same work in it, such
// as rotating the log that every host of one account shares; it leaves nothing in the folder.
// The wait is bounded: after timeoutMilliseconds the work goes on without the lock rather than
// hang, and held() says so.
class FolderLock {
public:
    FolderLock(const std::string& folder, int timeoutMilliseconds);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const;

private:
    std::intptr_t handle = -1;
    bool locked = false;
};
