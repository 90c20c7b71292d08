#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"

#include <utility>

// Pixel access and launches of the per-pixel kernels: one thread per pixel of a work image.

// Surfaces are addressed by byte column: a pixel of element type T is sizeof(T) bytes wide.
template <class T> __device__ __forceinline__ int pixelColumn(int x) {
    return x * static_cast<int>(sizeof(T));
}

// Pixel (x, y) of a surface. An address off the image traps, so that a wrong size or index
// faults instead of reading or writing beside the image.
template <class T>
__device__ __forceinline__ T readPixel(cudaSurfaceObject_t surface, int x, int y) {
    return surf2Dread<T>(surface, pixelColumn<T>(x), y, cudaBoundaryModeTrap);
}
template <class T>
__device__ __forceinline__ void writePixel(T value, cudaSurfaceObject_t surface, int x, int y) {
    surf2Dwrite(value, surface, pixelColumn<T>(x), y, cudaBoundaryModeTrap);
}

// Pixel (x, y) of a surface with the address clamped to the image's edge.
template <class T>
__device__ __forceinline__ T readPixelClamped(cudaSurfaceObject_t surface, int x, int y) {
    return surf2Dread<T>(surface, pixelColumn<T>(x), y, cudaBoundaryModeClamp);
}
template <class T>
__device__ __forceinline__ void writePixelClamped(T value, cudaSurfaceObject_t surface, int x,
                                                  int y) {
    surf2Dwrite(value, surface, pixelColumn<T>(x), y, cudaBoundaryModeClamp);
}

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
