#include "platform/NativePath.h"
#include "platform/FileHelpers.h"
#include "platform/RegularFile.h"

#include <windows.h>

#include <cwctype>
#include <functional>

namespace {

std::error_code lastError() {
    const DWORD error = GetLastError();
    return std::error_code(error != 0 ? static_cast<int>(error) : ERROR_GEN_FAILURE,
                           std::system_category());
}

HANDLE asHandle(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

// Sharing delete lets another process move a log aside while this one still has it open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE openFile(const std::string& path, DWORD access, DWORD disposition) {
    return CreateFileW(nativePath(path).c_str(), access, kShareAll, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A pipe or a character device answers with another type; a folder does not open at all
// without backup semantics.
bool isRegular(HANDLE file) {
    return GetFileType(file) == FILE_TYPE_DISK;
}

bool writeAll(HANDLE file, const char* data, std::size_t size) {
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// What a text-mode stream writes: every line feed preceded by a carriage return.
std::string withCrLf(const std::string& text) {
    std::string converted;
    converted.reserve(text.size() + text.size() / 32);
    for (const char c : text) {
        if (c == '\n') {
            converted.push_back('\r');
        }
        converted.push_back(c);
    }
    return converted;
}

} // namespace

std::error_code readRegularFile(const std::string& path, std::uintmax_t maxBytes,
                                std::string& text) {
    text.clear();
    const HANDLE file = openFile(path, GENERIC_READ, OPEN_EXISTING);
    if (file == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    std::error_code failure;
    LARGE_INTEGER size{};
    if (!isRegular(file)) {
        failure = notRegularFileError();
    } else if (!GetFileSizeEx(file, &size)) {
        failure = lastError();
    } else if (static_cast<std::uintmax_t>(size.QuadPart) > maxBytes) {
        failure = std::make_error_code(std::errc::file_too_large);
    } else {
        char chunk[16384];
        for (;;) {
            DWORD count = 0;
            if (!ReadFile(file, chunk, sizeof chunk, &count, nullptr)) {
                failure = lastError();
                break;
            }
            if (count == 0) {
                break;
            }
            text.append(chunk, count);
            if (text.size() > maxBytes) {
                failure = std::make_error_code(std::errc::file_too_large);
                break;
            }
        }
    }
    CloseHandle(file);
    if (failure) {
        text.clear();
    }
    return failure;
}

// The new file takes the permissions that its folder passes on; a replaced file's own access
// list is not carried over.
std::error_code createNewTextFile(const std::string& path, const std::string& text,
                                  [[maybe_unused]] const std::string& modelPath) {
    const HANDLE file = openFile(path, GENERIC_WRITE, CREATE_NEW);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS) {
            return std::make_error_code(std::errc::file_exists);
        }
        return std::error_code(static_cast<int>(error), std::system_category());
    }
    const std::string bytes = withCrLf(text);
    std::error_code failure;
    if (!writeAll(file, bytes.data(), bytes.size())) {
        failure = lastError();
    }
    if (!CloseHandle(file) && !failure) {
        failure = lastError();
    }
    if (failure) {
        DeleteFileW(nativePath(path).c_str());
    }
    return failure;
}

bool moveFileAside(const std::string& sourcePath, const std::string& targetPath) {
    // Without MOVEFILE_REPLACE_EXISTING a taken target is refused.
    return MoveFileExW(nativePath(sourcePath).c_str(), nativePath(targetPath).c_str(), 0) != 0;
}

AppendFile::~AppendFile() {
    close();
}

std::error_code AppendFile::open(const std::string& path) {
    close();
    // Append access alone: every write lands at the end of the file, whoever else wrote.
    const HANDLE file = openFile(path, FILE_APPEND_DATA | SYNCHRONIZE, OPEN_ALWAYS);
    if (file == INVALID_HANDLE_VALUE) {
        return lastError();
    }
    if (!isRegular(file)) {
        CloseHandle(file);
        return notRegularFileError();
    }
    handle = reinterpret_cast<std::intptr_t>(file);
    return {};
}

bool AppendFile::isOpen() const {
    return handle != -1;
}

bool AppendFile::append(const std::string& text) {
    if (handle == -1) {
        return false;
    }
    DWORD written = 0;
    return WriteFile(asHandle(handle), text.data(), static_cast<DWORD>(text.size()), &written,
                     nullptr) &&
           written == text.size();
}

void AppendFile::close() {
    if (handle != -1) {
        CloseHandle(asHandle(handle));
        handle = -1;
    }
}

// A named mutex stands for the folder: Windows locks no folder, and a lock file would join the
// files of the folder. Mutex names hold no backslash and are short, so the name carries a hash
// of the folder's lower-case path; two folders of one hash merely wait for each other.
FolderLock::FolderLock(const std::string& folder, int timeoutMilliseconds) {
    std::wstring path = nativePath(folder).wstring();
    for (wchar_t& c : path) {
        c = static_cast<wchar_t>(towlower(c));
    }
    const std::wstring name =
        L"Local\\ZOV-folder-lock-" + std::to_wstring(std::hash<std::wstring>()(path));
    const HANDLE mutex = CreateMutexW(nullptr, FALSE, name.c_str());
    if (mutex == nullptr) {
        return;
    }
    handle = reinterpret_cast<std::intptr_t>(mutex);
    // An abandoned mutex was left by a process that ended while holding it; it is ours now.
    const DWORD waited = WaitForSingleObject(mutex, static_cast<DWORD>(timeoutMilliseconds));
    locked = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

FolderLock::~FolderLock() {
    if (handle != -1) {
        if (locked) {
            ReleaseMutex(asHandle(handle));
        }
        CloseHandle(asHandle(handle));
    }
}

bool FolderLock::held() const {
    return locked;
}
