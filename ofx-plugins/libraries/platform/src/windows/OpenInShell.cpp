#include "platform/FileHelpers.h"
#include "platform/NativePath.h"

#include <windows.h>
#include <shellapi.h>

bool openInShell(const std::string& path) {
    const std::filesystem::path file = nativePath(path);
    const HINSTANCE result =
        ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    // Values above 32 mean success; smaller ones are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}
