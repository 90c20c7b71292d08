#include "vorCommon/processors/cuda/GpuDeviceLog.h"

#include <cstring>

namespace {

std::string dimensions(const int* sizes, int count) {
    std::string text = std::to_string(sizes[0]);
    for (int i = 1; i < count; ++i) {
        text += "x" + std::to_string(sizes[i]);
    }
    return text;
}

void appendDeviceLines(std::vector<GpuLogLine>& lines, int index, const GpuDeviceSummary& device) {
    const std::string prefix = "GPU #" + std::to_string(index);
    const auto info = [&](const std::string& text) {
        lines.push_back({LogLevel::info, prefix + text});
    };
    info(" name: " + device.name);
    info(" compute capability: " + std::to_string(device.major) + "." +
         std::to_string(device.minor));
    info(" global memory: " + std::to_string(device.totalGlobalMemBytes >> 20) + " MB");
    info(" MP units: " + std::to_string(device.multiProcessorCount));
    info(" clock rate: " + std::to_string(device.clockRateKHz / 1000) + " MHz");
    info(" memory bus width: " + std::to_string(device.memoryBusWidthBits) + " bits");
    info(" L2 cache: " + std::to_string(device.l2CacheBytes) + " bytes");
    info(" max surface2D dim: " + dimensions(device.maxSurface2D, 2));
    info(" max texture2D dim: " + dimensions(device.maxTexture2D, 2));
    info(" max grid size: " + dimensions(device.maxGridSize, 3));
    info(" shared mem per block: " + std::to_string(device.sharedMemPerBlockBytes >> 10) + " KB");
}

} // namespace

std::vector<GpuLogLine> gpuDeviceLogLines(const GpuDeviceQuery& query, int width, int height) {
    std::vector<GpuLogLine> lines;
    int count = 0;
    if (query.deviceCount(&count) != cudaSuccess) {
        lines.push_back({LogLevel::warning, "GPU: could not get device count"});
    } else {
        lines.push_back({LogLevel::info, "GPU device(s) count: " + std::to_string(count)});
    }
    for (int i = 0; i < count; ++i) {
        appendDeviceLines(lines, i, query.deviceSummary(i));
    }
    lines.push_back({LogLevel::info, "Timeline resolution called: " + std::to_string(width) + "x" +
                                         std::to_string(height)});
    return lines;
}

GpuDeviceQuery cudaRuntimeDeviceQuery() {
    GpuDeviceQuery query;
    query.deviceCount = [](int* count) { return cudaGetDeviceCount(count); };
    query.deviceSummary = [](int device) {
        // A failed query leaves the record zeroed, so its lines show zeros and an empty name.
        cudaDeviceProp properties;
        std::memset(&properties, 0, sizeof(properties));
        cudaGetDeviceProperties_v2(&properties, device);
        int clockRateKHz = 0;
        cudaDeviceGetAttribute(&clockRateKHz, cudaDevAttrClockRate, device);

        GpuDeviceSummary summary;
        summary.name.assign(properties.name, strnlen(properties.name, sizeof(properties.name)));
        summary.major = properties.major;
        summary.minor = properties.minor;
        summary.totalGlobalMemBytes = properties.totalGlobalMem;
        summary.multiProcessorCount = properties.multiProcessorCount;
        summary.clockRateKHz = clockRateKHz;
        summary.memoryBusWidthBits = properties.memoryBusWidth;
        summary.l2CacheBytes = properties.l2CacheSize;
        summary.maxSurface2D[0] = properties.maxSurface2D[0];
        summary.maxSurface2D[1] = properties.maxSurface2D[1];
        summary.maxTexture2D[0] = properties.maxTexture2D[0];
        summary.maxTexture2D[1] = properties.maxTexture2D[1];
        for (int axis = 0; axis < 3; ++axis) {
            summary.maxGridSize[axis] = properties.maxGridSize[axis];
        }
        summary.sharedMemPerBlockBytes = properties.sharedMemPerBlock;
        return summary;
    };
    return query;
}

void logGpuDevices(int width, int height) {
    // The device log must never take the render down with it.
    try {
        for (const GpuLogLine& line : gpuDeviceLogLines(cudaRuntimeDeviceQuery(), width, height)) {
            Logger::log(line.text, line.level, false);
        }
    } catch (...) {
    }
}
