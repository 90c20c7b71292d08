#include "WideText.h"
#include "platform/NativePath.h"
#include "platform/TextConversion.h"

// wchar_t is UTF-16 on Windows, so the units carry over one for one.
std::filesystem::path nativePath(const std::string& utf8Path) {
    const std::u16string wide = utf8ToWide(utf8Path);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}

std::string utf8PathText(const std::filesystem::path& path) {
    return wideToUtf8(path.c_str());
}
