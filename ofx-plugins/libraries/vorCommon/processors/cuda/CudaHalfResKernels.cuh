#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The 2x decimation and interpolation steps of the reduced-size blurs. Reduced pixel x stays
// aligned with full-size pixel 2x in both directions.

// Per target pixel of the w x h reduced image: the source pixel (2x, 2y) on a source of exactly
// 2w x 2h, a bilinear mix of its neighbours on a source of odd size.
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halfResDown(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float u = (2.0f * static_cast<float>(x) + 0.5f) / (2.0f * static_cast<float>(w));
    const float v = (2.0f * static_cast<float>(y) + 0.5f) / (2.0f * static_cast<float>(h));
    writePixelClamped(tex2D<T>(source, u, v), target, x, y);
}

// Per source pixel of the w x h reduced image: writes the 2 x 2 target block at (2x, 2y) by
// linear interpolation towards the right and lower neighbours, which repeat the edge pixel on
// the last column and row.
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halfResUp(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float u0 = pixelCentre(x, w);
    const float u1 = pixelCentre(x + 1, w);
    const float v0 = pixelCentre(y, h);
    const float v1 = pixelCentre(y + 1, h);
    const T a = tex2D<T>(source, u0, v0);
    const T b = tex2D<T>(source, u1, v0);
    const T c = tex2D<T>(source, u0, v1);
    const T d = tex2D<T>(source, u1, v1);
    writePixelClamped(withUnitAlpha(a), target, 2 * x, 2 * y);
    writePixelClamped(withUnitAlpha(pixelScale(pixelAdd(a, b), 0.5f)), target, 2 * x + 1, 2 * y);
    writePixelClamped(withUnitAlpha(pixelScale(pixelAdd(a, c), 0.5f)), target, 2 * x, 2 * y + 1);
    writePixelClamped(withUnitAlpha(pixelScale(pixelAdd(pixelAdd(a, b), pixelAdd(c, d)), 0.25f)),
                      target, 2 * x + 1, 2 * y + 1);
}
