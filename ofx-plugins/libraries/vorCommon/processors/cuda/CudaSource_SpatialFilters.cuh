#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// Small per-pixel image filters. The add-multiply and subtract kernels read their own pixel
// before writing it, so the target may be one of the inputs; a float4 result has alpha 1.

// Gradient magnitude of the Rec.709 luma of a four-channel image into a one-channel target;
// neighbours off the image read the clamped edge.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_sobelFilter(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target);

// target = a * A + b * B
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_addMulFilter(int w, int h, float a, float b, cudaSurfaceObject_t surfaceA,
                   cudaSurfaceObject_t surfaceB, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const T valueA = readPixel<T>(surfaceA, x, y);
    const T valueB = readPixel<T>(surfaceB, x, y);
    writePixel(withUnitAlpha(pixelMulAdd(pixelScale(valueA, a), b, valueB)), target, x, y);
}

// target = A - B
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_subFilter(int w, int h, cudaSurfaceObject_t surfaceA, cudaSurfaceObject_t surfaceB,
                cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const T valueA = readPixel<T>(surfaceA, x, y);
    const T valueB = readPixel<T>(surfaceB, x, y);
    writePixel(withUnitAlpha(pixelSub(valueA, valueB)), target, x, y);
}
