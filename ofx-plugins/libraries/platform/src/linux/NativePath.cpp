#include "platform/NativePath.h"

// Linux file names are bytes; UTF-8 text passes through unchanged.
std::filesystem::path nativePath(const std::string& utf8Path) {
    return std::filesystem::path(utf8Path);
}

std::string utf8PathText(const std::filesystem::path& path) {
    return path.native();
}
