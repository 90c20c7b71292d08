#include "platform/NativePath.h"
#include "platform/RegularFile.h"

#include <filesystem>

namespace {

class FileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "file"; }
    std::string message(int) const override { return "Not a regular file"; }
};

} // namespace

// Asks for the entry's status only: nothing is opened, so a FIFO or a device cannot block.
EntryKind entryKind(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(nativePath(path), error);
    switch (status.type()) {
    case std::filesystem::file_type::not_found:
        return EntryKind::missing;
    case std::filesystem::file_type::regular:
        return EntryKind::regularFile;
    case std::filesystem::file_type::directory:
        return EntryKind::folder;
    default:
        return EntryKind::other;
    }
}

std::error_code notRegularFileError() {
    static const FileErrorCategory category;
    return std::error_code(1, category);
}
