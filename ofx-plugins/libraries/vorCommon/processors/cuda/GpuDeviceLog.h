#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/Logger.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// What the device log shows of one CUDA device.
struct GpuDeviceSummary {
    std::string name;
    int major = 0;
    int minor = 0;
    std::size_t totalGlobalMemBytes = 0;
    int multiProcessorCount = 0;
    int clockRateKHz = 0;
    int memoryBusWidthBits = 0;
    int l2CacheBytes = 0;
    int maxSurface2D[2] = {0, 0};
    int maxTexture2D[2] = {0, 0};
    int maxGridSize[3] = {0, 0, 0};
    std::size_t sharedMemPerBlockBytes = 0;
};

// Where the device list comes from: the CUDA runtime in the plug-in, a scripted machine in tests.
struct GpuDeviceQuery {
    std::function<cudaError_t(int* count)> deviceCount;
    std::function<GpuDeviceSummary(int device)> deviceSummary;
};

struct GpuLogLine {
    LogLevel level;
    std::string text;
};

// The device count line, eleven lines per device and the resolution line.
std::vector<GpuLogLine> gpuDeviceLogLines(const GpuDeviceQuery& query, int width, int height);

// The query through the CUDA runtime.
GpuDeviceQuery cudaRuntimeDeviceQuery();

// Lists every CUDA device and the frame size in the log, at info level.
void logGpuDevices(int width, int height);
