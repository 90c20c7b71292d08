/*
 * Checks the GPU device summary. gpuDeviceLogLines asks a GpuDeviceQuery, which holds a
 * device-count callable and a per-device summary callable, and returns lines with levels, so
 * scripted machines can stand in for the runtime. The lines come in a fixed order: the count (or a
 * warning when counting fails), eleven lines per device, then the timeline resolution. Memory,
 * clock rate and shared memory are cut down to MB, MHz and KB by truncation. logGpuDevices writes
 * the same lines for the real runtime, and the last test compares them with what
 * cudaGetDeviceCount reports.
 */
#include "LogCapture.h"

#include "vorCommon/processors/cuda/GpuDeviceLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Whole units: 8589934592 bytes is 8192 MB, 1755000 kHz is 1755 MHz and 49152 bytes is 48 KB; the
// L2 cache is printed in bytes as it is.
GpuDeviceSummary firstDevice() {
    GpuDeviceSummary device;
    device.name = "Scripted GPU A";
    device.major = 8;
    device.minor = 6;
    device.totalGlobalMemBytes = 8589934592ull;
    device.multiProcessorCount = 68;
    device.clockRateKHz = 1755000;
    device.memoryBusWidthBits = 384;
    device.l2CacheBytes = 6291456;
    device.maxSurface2D[0] = 131072;
    device.maxSurface2D[1] = 65536;
    device.maxTexture2D[0] = 131072;
    device.maxTexture2D[1] = 65535;
    device.maxGridSize[0] = 2147483647;
    device.maxGridSize[1] = 65535;
    device.maxGridSize[2] = 65535;
    device.sharedMemPerBlockBytes = 49152;
    return device;
}

// Values just below whole units, so that the truncation shows.
GpuDeviceSummary secondDevice() {
    GpuDeviceSummary device;
    device.name = "Scripted GPU B";
    device.major = 7;
    device.minor = 5;
    // 1536 MB less one byte truncates to 1535 MB, as 999999 kHz truncates to 999 MHz and 1023
    // bytes to 0 KB.
    device.totalGlobalMemBytes = (1ull << 20) * 1536 - 1;
    device.multiProcessorCount = 1;
    device.clockRateKHz = 999999;
    device.memoryBusWidthBits = 64;
    device.l2CacheBytes = 0;
    device.maxSurface2D[0] = 1;
    device.maxSurface2D[1] = 2;
    device.maxTexture2D[0] = 3;
    device.maxTexture2D[1] = 4;
    device.maxGridSize[0] = 5;
    device.maxGridSize[1] = 6;
    device.maxGridSize[2] = 7;
    device.sharedMemPerBlockBytes = 1023;
    return device;
}

// The count callable writes the count even when it returns a failing status, which the
// failed-count tests rely on; the summary callable uses at(), so an index past the scripted
// devices throws.
GpuDeviceQuery scriptedMachine(cudaError_t countStatus, int count,
                               std::vector<GpuDeviceSummary> devices) {
    GpuDeviceQuery query;
    query.deviceCount = [countStatus, count](int* result) {
        *result = count;
        return countStatus;
    };
    query.deviceSummary = [devices](int device) { return devices.at(device); };
    return query;
}

// Drops the levels so the whole output compares as one list of strings.
std::vector<std::string> texts(const std::vector<GpuLogLine>& lines) {
    std::vector<std::string> result;
    for (const GpuLogLine& line : lines) {
        result.push_back(line.text);
    }
    return result;
}

// One count line, 2 x 11 device lines and one resolution line: 24 in all.
TEST(GpuDeviceLog, TwoDevicesGiveCountElevenLinesEachAndTheResolution) {
    const std::vector<GpuLogLine> lines = gpuDeviceLogLines(
        scriptedMachine(cudaSuccess, 2, {firstDevice(), secondDevice()}), 1920, 1080);
    const std::vector<std::string> expected = {
        "GPU device(s) count: 2",
        "GPU #0 name: Scripted GPU A",
        "GPU #0 compute capability: 8.6",
        "GPU #0 global memory: 8192 MB",
        "GPU #0 MP units: 68",
        "GPU #0 clock rate: 1755 MHz",
        "GPU #0 memory bus width: 384 bits",
        "GPU #0 L2 cache: 6291456 bytes",
        "GPU #0 max surface2D dim: 131072x65536",
        "GPU #0 max texture2D dim: 131072x65535",
        "GPU #0 max grid size: 2147483647x65535x65535",
        "GPU #0 shared mem per block: 48 KB",
        "GPU #1 name: Scripted GPU B",
        "GPU #1 compute capability: 7.5",
        "GPU #1 global memory: 1535 MB",
        "GPU #1 MP units: 1",
        "GPU #1 clock rate: 999 MHz",
        "GPU #1 memory bus width: 64 bits",
        "GPU #1 L2 cache: 0 bytes",
        "GPU #1 max surface2D dim: 1x2",
        "GPU #1 max texture2D dim: 3x4",
        "GPU #1 max grid size: 5x6x7",
        "GPU #1 shared mem per block: 0 KB",
        "Timeline resolution called: 1920x1080",
    };
    EXPECT_EQ(texts(lines), expected);
    for (const GpuLogLine& line : lines) {
        EXPECT_EQ(line.level, LogLevel::info) << line.text;
    }
}

TEST(GpuDeviceLog, AFailedCountIsAWarningFollowedByTheResolution) {
    const std::vector<GpuLogLine> lines =
        gpuDeviceLogLines(scriptedMachine(cudaErrorInvalidDevice, 0, {}), 640, 480);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].level, LogLevel::warning);
    EXPECT_EQ(lines[0].text, "GPU: could not get device count");
    EXPECT_EQ(lines[1].level, LogLevel::info);
    EXPECT_EQ(lines[1].text, "Timeline resolution called: 640x480");
}

// The devices listed are the count the failed call left behind.
TEST(GpuDeviceLog, AFailedCountStillListsTheDevicesItReported) {
    const std::vector<GpuLogLine> lines =
        gpuDeviceLogLines(scriptedMachine(cudaErrorUnknown, 1, {firstDevice()}), 1, 1);
    // The warning, eleven lines for the one device, and the resolution.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0].text, "GPU: could not get device count");
    EXPECT_EQ(lines[1].text, "GPU #0 name: Scripted GPU A");
    EXPECT_EQ(lines[12].text, "Timeline resolution called: 1x1");
}

// Needs a CUDA runtime: the device count and device 0's clock rate are read from it directly and
// must match the logged text.
TEST(GpuDeviceLog, WritesTheRuntimeDevicesToTheLogAtInfoLevel) {
    LogCapture log;
    logGpuDevices(3840, 2160);
    const std::string text = log.newText();

    int count = 0;
    ASSERT_EQ(cudaGetDeviceCount(&count), cudaSuccess);
    int clockRateKHz = 0;
    cudaDeviceGetAttribute(&clockRateKHz, cudaDevAttrClockRate, 0);
    // rfind from position 0 can only match at the start, so this checks that the count is the
    // first line.
    EXPECT_EQ(text.rfind("[info] GPU device(s) count: " + std::to_string(count) + "\n", 0), 0u)
        << text;
    EXPECT_NE(
        text.find("\n[info] GPU #0 clock rate: " + std::to_string(clockRateKHz / 1000) + " MHz\n"),
        std::string::npos)
        << text;
    const std::string last = "[info] Timeline resolution called: 3840x2160\n";
    ASSERT_GE(text.size(), last.size());
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    std::size_t lineCount = 0;
    for (char c : text) {
        lineCount += c == '\n' ? 1 : 0;
    }
    // Every entry is one line: the count, the resolution, and eleven per device.
    EXPECT_EQ(lineCount, 2u + 11u * static_cast<std::size_t>(count));
}

} // namespace
