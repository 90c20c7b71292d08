#include "platform/LoadedLibrary.h"

#include "WideText.h"

#include <windows.h>

#include <vector>

std::string loadedLibraryPath() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&loadedLibraryPath), &module)) {
        return {};
    }
    // A path longer than the buffer comes back cut off; the buffer grows until it fits.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        if (length < path.size()) {
            return wideToUtf8(path.data());
        }
        path.resize(path.size() * 2);
    }
}
