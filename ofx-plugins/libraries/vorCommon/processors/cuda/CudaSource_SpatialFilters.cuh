#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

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
    const int column = x * static_cast<int>(sizeof(T));
    const T valueA = surf2Dread<T>(surfaceA, column, y, cudaBoundaryModeTrap);
    const T valueB = surf2Dread<T>(surfaceB, column, y, cudaBoundaryModeTrap);
    surf2Dwrite(withUnitAlpha(pixelMulAdd(pixelScale(valueA, a), b, valueB)), target, column, y,
                cudaBoundaryModeTrap);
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
    const int column = x * static_cast<int>(sizeof(T));
    const T valueA = surf2Dread<T>(surfaceA, column, y, cudaBoundaryModeTrap);
    const T valueB = surf2Dread<T>(surfaceB, column, y, cudaBoundaryModeTrap);
    surf2Dwrite(withUnitAlpha(pixelSub(valueA, valueB)), target, column, y, cudaBoundaryModeTrap);
}
