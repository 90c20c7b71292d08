#include "platform/FileHelpers.h"

#include "platform/NativePath.h"
#include "platform/Trace.h"

#include <filesystem>
#include <system_error>

bool createDirectory(const std::string& path) {
    const std::filesystem::path folder = nativePath(path);
    std::error_code error;
    if (std::filesystem::create_directory(folder, error)) {
        return true;
    }
    if (error) {
        throw std::filesystem::filesystem_error("create_directory(p): invalid argument", folder,
                                                error);
    }
    platformTrace("Failed to create " + path);
    return false;
}
