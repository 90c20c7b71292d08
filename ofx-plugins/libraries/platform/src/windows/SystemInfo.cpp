#include "platform/SystemInfo.h"

#include <windows.h>

namespace {

using RtlGetVersionFunction = LONG(WINAPI*)(PRTL_OSVERSIONINFOW);

} // namespace

std::string hostOperatingSystemText() {
    // RtlGetVersion reports the real version, which GetVersionEx hides from unmanifested callers.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr) {
        return {};
    }
    const FARPROC address = GetProcAddress(ntdll, "RtlGetVersion");
    if (address == nullptr) {
        return {};
    }
    const auto rtlGetVersion =
        reinterpret_cast<RtlGetVersionFunction>(reinterpret_cast<void*>(address));
    RTL_OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    if (rtlGetVersion(&version) < 0) {
        return "\t\tUnknown Windows Version";
    }
    return "\t\tWindows " + std::to_string(version.dwMajorVersion) + "." +
           std::to_string(version.dwMinorVersion) + "." + std::to_string(version.dwBuildNumber);
}

std::string hostMemoryText() {
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (!GlobalMemoryStatusEx(&memory)) {
        return {};
    }
    return std::to_string(memory.ullTotalPhys >> 20) + " MB";
}
