#pragma once

#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// 3x3 Sobel kernels, indexed [row][column] with the row running from y - 1 to y + 1.
static __constant__ const float Sobel_Gx[3][3] = {
    {-1.0f, 0.0f, 1.0f},
    {-2.0f, 0.0f, 2.0f},
    {-1.0f, 0.0f, 1.0f},
};
static __constant__ const float Sobel_Gy[3][3] = {
    {-1.0f, -2.0f, -1.0f},
    {0.0f, 0.0f, 0.0f},
    {1.0f, 2.0f, 1.0f},
};

// Small per-pixel image filters. The add-multiply and subtract kernels read their own pixel
// before writing it, so the target may be one of the inputs; a float4 result has alpha 1.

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

// The gradient magnitude of 3x3 luma values, luma[j + 1][i + 1] at (x + i, y + j).
__device__ __forceinline__ float sobelMagnitude(const float (&luma)[3][3]) {
    // Both kernels change sign under a point reflection: summing the taps in reflected pairs
    // makes every pair, and so the gradient of a constant image, exactly 0.
    float gx = Sobel_Gx[1][1] * luma[1][1];
    float gy = Sobel_Gy[1][1] * luma[1][1];
    for (int tap = 0; tap < 4; ++tap) {
        const int row = tap / 3;
        const int column = tap % 3;
        const float tapLuma = luma[row][column];
        const float mirroredLuma = luma[2 - row][2 - column];
        gx += Sobel_Gx[row][column] * tapLuma + Sobel_Gx[2 - row][2 - column] * mirroredLuma;
        gy += Sobel_Gy[row][column] * tapLuma + Sobel_Gy[2 - row][2 - column] * mirroredLuma;
    }
    return sqrtf(gx * gx + gy * gy);
}

// Gradient magnitude of the Rec.709 luma of a four-channel image into a one-channel target;
// neighbours off the image read the clamped edge. Defined in CudaSource_SpatialFilters.cu.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_sobelFilter(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target);

// The native forms of the CPU backend (CudaPixelFilterCpuForms.cpp).
MORVELANE_CPU_FORM(k_addMulFilter<float4>)
MORVELANE_CPU_FORM(k_subFilter<float4>)
MORVELANE_CPU_FORM(k_sobelFilter)
