#include "platform/FileHelpers.h"

#include "vorCommon/Logger.h"
#include "platform/NativePath.h"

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
    Logger::trace("Failed to create " + path);
    return false;
}
