#include "platform/FileHelpers.h"

#include "platform/NativePath.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

bool appendFile(const std::filesystem::path& source, const std::filesystem::path& target) {
    std::ifstream input(source, std::ios::binary);
    std::ofstream output(target, std::ios::binary | std::ios::app);
    if (!input || !output) {
        return false;
    }
    // Inserting an empty stream buffer sets failbit although nothing is wrong.
    if (input.peek() != std::ifstream::traits_type::eof()) {
        output << input.rdbuf();
    }
    output.close();
    return !output.fail();
}

} // namespace

bool moveFileAside(const std::string& sourcePath, const std::string& targetPath) {
    const std::filesystem::path source = nativePath(sourcePath);
    const std::filesystem::path target = nativePath(targetPath);
    std::error_code error;
    if (!std::filesystem::exists(target, error)) {
        std::filesystem::rename(source, target, error);
        return !error;
    }
    if (!appendFile(source, target)) {
        return false;
    }
    std::filesystem::remove(source, error);
    return true;
}
