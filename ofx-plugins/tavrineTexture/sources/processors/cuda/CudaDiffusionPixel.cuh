#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

// The diffusion's per-pixel arithmetic, shared by its kernels.

// b + f (max(a, b) - b), written without the max: where a does not exceed b (or either is NaN)
// the result is b itself, so that an infinite b stays what it is instead of becoming inf - inf.
__device__ __forceinline__ float mergeBrighter(float a, float b, float f) {
    return a > b ? b + f * (a - b) : b;
}

__device__ __forceinline__ float3 mergeBrighter(float3 a, float3 b, float f) {
    return make_float3(mergeBrighter(a.x, b.x, f), mergeBrighter(a.y, b.y, f),
                       mergeBrighter(a.z, b.z, f));
}

namespace diffusionDetail {

__device__ __forceinline__ float3 rgbSum(float3 a, float3 b) {
    return make_float3(a.x + b.x, a.y + b.y, a.z + b.z);
}

__device__ __forceinline__ float3 rgbScaled(float3 a, float s) {
    return make_float3(a.x * s, a.y * s, a.z * s);
}

__device__ __forceinline__ float3 storedPixel(cudaSurfaceObject_t stored, int x, int y) {
    return rgbOf(readPixel<float4>(stored, x, y));
}

// Four pixels of one level, the level below a 2x up-step: (x, y), the next column and the next
// row (each the edge pixel at the edge), and both.
struct LevelWindow {
    float3 first;
    float3 nextColumn;
    float3 nextRow;
    float3 nextBoth;
};

// Pixel (x, y) of the level above the window's after a 2x up-step, which puts the window's pixel
// (x / 2, y / 2) at (x, y) when both are even and fills the rest of its 2x2 block by linear
// interpolation towards the right and lower neighbours. The window starts at (windowX, windowY);
// x / 2 and y / 2 lie in it, and where the interpolation needs a neighbour they are its start.
__device__ __forceinline__ float3 upStepPixel(int x, int y, int windowX, int windowY,
                                              const LevelWindow& v) {
    const bool right = x % 2 == 1;
    const bool below = y % 2 == 1;
    const bool laterColumn = x / 2 != windowX;
    const bool laterRow = y / 2 != windowY;
    const float3 a =
        laterRow ? (laterColumn ? v.nextBoth : v.nextRow) : (laterColumn ? v.nextColumn : v.first);
    if (!right && !below) {
        return a;
    }
    if (!below) {
        return rgbScaled(rgbSum(a, laterRow ? v.nextBoth : v.nextColumn), 0.5f);
    }
    if (!right) {
        return rgbScaled(rgbSum(a, laterColumn ? v.nextBoth : v.nextRow), 0.5f);
    }
    return rgbScaled(rgbSum(rgbSum(v.first, v.nextColumn), rgbSum(v.nextRow, v.nextBoth)), 0.25f);
}

} // namespace diffusionDetail

// Pixel (x, y) of a w x h frame from a level stored `steps` 2x up-steps below it; w and h divide
// by 2^steps. The up-steps are recomputed from the stored level upwards on the 2x2 window each
// one needs, with the arithmetic of the steps themselves.
__device__ __forceinline__ float3 diffusionLevelAt(cudaSurfaceObject_t stored, int steps, int w,
                                                   int h, int x, int y) {
    using namespace diffusionDetail;
    if (steps == 0) {
        return storedPixel(stored, x, y);
    }
    int windowX = x >> steps;
    int windowY = y >> steps;
    int nextX = min(windowX + 1, (w >> steps) - 1);
    int nextY = min(windowY + 1, (h >> steps) - 1);
    LevelWindow window{storedPixel(stored, windowX, windowY), storedPixel(stored, nextX, windowY),
                       storedPixel(stored, windowX, nextY), storedPixel(stored, nextX, nextY)};
    for (int level = steps - 1; level > 0; --level) {
        const int levelX = x >> level;
        const int levelY = y >> level;
        nextX = min(levelX + 1, (w >> level) - 1);
        nextY = min(levelY + 1, (h >> level) - 1);
        window = LevelWindow{upStepPixel(levelX, levelY, windowX, windowY, window),
                             upStepPixel(nextX, levelY, windowX, windowY, window),
                             upStepPixel(levelX, nextY, windowX, windowY, window),
                             upStepPixel(nextX, nextY, windowX, windowY, window)};
        windowX = levelX;
        windowY = levelY;
    }
    return upStepPixel(x, y, windowX, windowY, window);
}
