/*
 * Checks the host description texts against what the kernel publishes under /proc.
 */
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The kernel publishes the same facts under /proc; the texts must agree with it.
std::string procValue(const std::string& file, const std::string& key) {
    // If the file cannot be opened, the loop never runs and the result is empty.
    std::ifstream input(file);
    std::string line;
    while (std::getline(input, line)) {
        // The key only has to match the start of the line, so the first line that starts with it
        // is used.
        if (line.compare(0, key.size(), key) == 0) {
            const std::size_t colon = line.find(':');
            // Spaces and tabs after the colon are skipped. A line with nothing after the colon
            // gives an empty string.
            const std::size_t start = line.find_first_not_of(" \t", colon + 1);
            return start == std::string::npos ? std::string() : line.substr(start);
        }
    }
    return {};
}

std::string trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    const std::size_t last = text.find_last_not_of(' ');
    // Only spaces are trimmed. For example, "  X  " gives "X", and text made only of spaces gives
    // "".
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

TEST(SystemInfoTest, OperatingSystemIsLinuxWithTheKernelRelease) {
    std::ifstream release("/proc/sys/kernel/osrelease");
    std::string kernelRelease;
    std::getline(release, kernelRelease);
    // The expected text includes two leading tabs, as it appears under the header's OS line.
    EXPECT_EQ(hostOperatingSystemText(), "\t\tLinux " + kernelRelease);
}

TEST(SystemInfoTest, ProcessorIsTheBrandString) {
    const std::string modelName = procValue("/proc/cpuinfo", "model name");
    if (modelName.empty()) {
        GTEST_SKIP() << "the kernel does not publish a model name";
    }
    const std::string processor = hostProcessorText();
    // The brand string must hold no NUL padding, which would make the comparison fail even after
    // trimming.
    EXPECT_EQ(processor.find('\0'), std::string::npos);
    EXPECT_EQ(trimmed(processor), modelName);
}

TEST(SystemInfoTest, MemoryIsTotalInWholeMebibytes) {
    std::istringstream memTotal(procValue("/proc/meminfo", "MemTotal"));
    unsigned long long kibibytes = 0;
    memTotal >> kibibytes;
    ASSERT_GT(kibibytes, 0u);
    // Shifting right by 10 divides by 1024 and drops the remainder: 16384500 kB gives 16000 MB.
    EXPECT_EQ(hostMemoryText(), std::to_string(kibibytes >> 10) + " MB");
}

} // namespace
