#include "platform/FileHelpers.h"
#include "platform/RegularFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

std::error_code lastError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

// O_NONBLOCK makes an open of a FIFO return at once instead of waiting for its other end; the
// descriptor is then refused by its type.
int openWithoutWaiting(const std::string& path, int flags, mode_t mode = 0) {
    int descriptor = -1;
    do {
        descriptor = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, mode);
    } while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

bool isRegular(int descriptor, struct stat& status) {
    return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

bool writeAll(int descriptor, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

} // namespace

std::error_code readRegularFile(const std::string& path, std::uintmax_t maxBytes,
                                std::string& text) {
    text.clear();
    const int descriptor = openWithoutWaiting(path, O_RDONLY);
    if (descriptor < 0) {
        return lastError();
    }
    struct stat status {};
    std::error_code failure;
    if (!isRegular(descriptor, status)) {
        failure = notRegularFileError();
    } else if (static_cast<std::uintmax_t>(status.st_size) > maxBytes) {
        failure = std::make_error_code(std::errc::file_too_large);
    } else {
        // The size is read again from the reads themselves: the file may grow meanwhile.
        char chunk[16384];
        for (;;) {
            const ssize_t count = ::read(descriptor, chunk, sizeof chunk);
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0) {
                failure = lastError();
                break;
            }
            if (count == 0) {
                break;
            }
            text.append(chunk, static_cast<std::size_t>(count));
            if (text.size() > maxBytes) {
                failure = std::make_error_code(std::errc::file_too_large);
                break;
            }
        }
    }
    ::close(descriptor);
    if (failure) {
        text.clear();
    }
    return failure;
}

std::error_code createNewTextFile(const std::string& path, const std::string& text,
                                  const std::string& modelPath) {
    errno = 0;
    const int descriptor = openWithoutWaiting(path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (descriptor < 0) {
        return lastError();
    }
    std::error_code failure;
    struct stat model {};
    if (!modelPath.empty() && ::stat(modelPath.c_str(), &model) == 0 && S_ISREG(model.st_mode) &&
        fchmod(descriptor, model.st_mode & 07777) != 0) {
        failure = lastError();
    }
    errno = 0;
    if (!failure && !writeAll(descriptor, text.data(), text.size())) {
        failure = lastError();
    }
    if (::close(descriptor) != 0 && !failure) {
        failure = lastError();
    }
    if (failure) {
        ::unlink(path.c_str());
    }
    return failure;
}

bool moveFileAside(const std::string& sourcePath, const std::string& targetPath) {
    if (renameat2(AT_FDCWD, sourcePath.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE) ==
        0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the no-replace rename: a hard link is refused on a taken name too.
    if (::link(sourcePath.c_str(), targetPath.c_str()) != 0) {
        return false;
    }
    ::unlink(sourcePath.c_str());
    return true;
}

AppendFile::~AppendFile() {
    close();
}

std::error_code AppendFile::open(const std::string& path) {
    close();
    const int descriptor = openWithoutWaiting(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
    if (descriptor < 0) {
        return lastError();
    }
    struct stat status {};
    if (!isRegular(descriptor, status)) {
        ::close(descriptor);
        return notRegularFileError();
    }
    handle = descriptor;
    return {};
}

bool AppendFile::isOpen() const {
    return handle >= 0;
}

bool AppendFile::append(const std::string& text) {
    if (handle < 0) {
        return false;
    }
    // O_APPEND puts each write at the current end, whoever else wrote meanwhile.
    ssize_t written = -1;
    do {
        written = ::write(static_cast<int>(handle), text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    return written == static_cast<ssize_t>(text.size());
}

void AppendFile::close() {
    if (handle >= 0) {
        ::close(static_cast<int>(handle));
        handle = -1;
    }
}

FolderLock::FolderLock(const std::string& folder, int timeoutMilliseconds) {
    // An advisory lock on the folder's own descriptor.
    const int descriptor = openWithoutWaiting(folder, O_RDONLY | O_DIRECTORY);
    if (descriptor < 0) {
        return;
    }
    handle = descriptor;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    while (!(locked = flock(descriptor, LOCK_EX | LOCK_NB) == 0) &&
           (errno == EWOULDBLOCK || errno == EINTR) &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

FolderLock::~FolderLock() {
    if (handle >= 0) {
        // Closing the descriptor releases the lock.
        ::close(static_cast<int>(handle));
    }
}

bool FolderLock::held() const {
    return locked;
}
