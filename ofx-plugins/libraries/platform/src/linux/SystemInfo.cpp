#include "platform/SystemInfo.h"

#include <cstdint>
#include <sys/sysinfo.h>
#include <sys/utsname.h>

std::string hostOperatingSystemText() {
    utsname system{};
    if (uname(&system) != 0) {
        return {};
    }
    return std::string("\t\tLinux ") + system.release;
}

std::string hostMemoryText() {
    struct sysinfo memory {};
    if (sysinfo(&memory) != 0) {
        return {};
    }
    const std::uint64_t totalBytes = std::uint64_t{memory.totalram} * memory.mem_unit;
    return std::to_string(totalBytes >> 20) + " MB";
}
