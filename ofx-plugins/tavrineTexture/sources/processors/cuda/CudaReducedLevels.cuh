#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

// Levels of a frame kept at a size 2^steps times smaller and brought back to the frame's size per
// pixel, with the arithmetic of the Gaussian helper's 2x up-steps (k_halfResUp), so that a stage
// reads the pixels those steps would have written without a frame-size image of them.

namespace reducedLevelDetail {

__device__ __forceinline__ float3 rgbSum(float3 a, float3 b) {
    return make_float3(a.x + b.x, a.y + b.y, a.z + b.z);
}

__device__ __forceinline__ float3 rgbScaled(float3 a, float s) {
    return make_float3(a.x * s, a.y * s, a.z * s);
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

} // namespace reducedLevelDetail

// The colour channels of a stored level's pixels, read from its surface.
struct StoredLevelSurface {
    cudaSurfaceObject_t surface;

    __device__ __forceinline__ float3 operator()(int x, int y) const {
        return rgbOf(readPixel<float4>(surface, x, y));
    }
};

// A 2x2 window of a level and where it starts.
struct PlacedLevelWindow {
    reducedLevelDetail::LevelWindow window;
    int x;
    int y;
};

// The window, one 2x up-step below a w x h frame, that the frame's pixel (x, y) is made from, of a
// level stored `steps` >= 1 up-steps below the frame, whose pixels storedPixel(x, y) gives; w and h
// divide by 2^steps. It is the same for the pixels of one x / 2 and y / 2. The up-steps are
// recomputed from the stored level upwards on the 2x2 window each one needs, with the arithmetic
// of the steps themselves.
template <class StoredPixel>
__device__ __forceinline__ PlacedLevelWindow levelWindowBelow(const StoredPixel& storedPixel,
                                                              int steps, int w, int h, int x,
                                                              int y) {
    using namespace reducedLevelDetail;
    int windowX = x >> steps;
    int windowY = y >> steps;
    int nextX = min(windowX + 1, (w >> steps) - 1);
    int nextY = min(windowY + 1, (h >> steps) - 1);
    LevelWindow window{storedPixel(windowX, windowY), storedPixel(nextX, windowY),
                       storedPixel(windowX, nextY), storedPixel(nextX, nextY)};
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
    return {window, windowX, windowY};
}

// Pixel (x, y) of the frame from the window below it (levelWindowBelow).
__device__ __forceinline__ float3 levelPixelAbove(const PlacedLevelWindow& below, int x, int y) {
    return reducedLevelDetail::upStepPixel(x, y, below.x, below.y, below.window);
}

// Pixel (x, y) of a w x h frame from a level stored `steps` 2x up-steps below it, whose pixels
// storedPixel(x, y) gives; w and h divide by 2^steps.
template <class StoredPixel>
__device__ __forceinline__ float3 levelPixelAt(const StoredPixel& storedPixel, int steps, int w,
                                               int h, int x, int y) {
    if (steps == 0) {
        return storedPixel(x, y);
    }
    return levelPixelAbove(levelWindowBelow(storedPixel, steps, w, h, x, y), x, y);
}
