#include "hostMachine.h"

#include <algorithm>
#include <exception>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <unistd.h>

namespace gpuRuntime::hostMachine {
namespace {

// The value of the first "key : value" line of /proc/cpuinfo whose key is `key`.
std::string cpuInfoValue(const std::string& key) {
    std::ifstream cpuInfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuInfo, line)) {
        if (line.compare(0, key.size(), key) != 0) {
            continue;
        }
        const std::size_t colon = line.find_first_not_of(" \t", key.size());
        if (colon == std::string::npos || line[colon] != ':') {
            continue;
        }
        const std::size_t valueStart = line.find_first_not_of(" \t", colon + 1);
        return valueStart == std::string::npos ? std::string() : line.substr(valueStart);
    }
    return {};
}

long long firstNumberInFile(const char* path) {
    std::ifstream file(path);
    long long value = 0;
    return file >> value ? value : 0;
}

int clampToInt(long long value) {
    return value < 0
               ? 0
               : static_cast<int>(std::min<long long>(value, std::numeric_limits<int>::max()));
}

} // namespace

std::string processorName() {
    const std::string name = cpuInfoValue("model name");
    return name.empty() ? "CPU" : name;
}

int processorCount() {
    const unsigned count = std::thread::hardware_concurrency();
    return count == 0 ? 1 : clampToInt(count);
}

int processorClockKHz() {
    const long long maxFrequency =
        firstNumberInFile("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq");
    if (maxFrequency > 0) {
        return clampToInt(maxFrequency);
    }
    try {
        return clampToInt(static_cast<long long>(std::stod(cpuInfoValue("cpu MHz")) * 1000.0));
    } catch (const std::exception&) {
        return 0;
    }
}

std::size_t physicalMemoryBytes() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    return pages > 0 && pageSize > 0
               ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize)
               : 0;
}

int level2CacheBytes() {
    const long size = sysconf(_SC_LEVEL2_CACHE_SIZE);
    return size > 0 ? clampToInt(size) : 0;
}

} // namespace gpuRuntime::hostMachine
