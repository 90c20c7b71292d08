#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <utility>

// The launch of a per-pixel kernel: one thread per pixel of a work image, in the geometry of
// LaunchGeometry.h.

template <auto Kernel, class... Args>
inline void launchPerPixelAt(const char* file, int line, cudaStream_t stream, int width, int height,
                             Args&&... args) {
    gpuLaunch(Kernel, pixelGrid(width, height), pixelBlock(), 0, stream, width, height,
              std::forward<Args>(args)...);
    checkCudaError(cudaGetLastError(), file, line);
}

// Launches kernel(width, height, args...) over a width x height image on the stream and checks
// the launch; a failure is logged with the line of this call.
#define MORVELANE_LAUNCH_PER_PIXEL(kernel, stream, width, height, ...)                             \
    launchPerPixelAt<kernel>(__FILE__, __LINE__, (stream), (width), (height), __VA_ARGS__)
