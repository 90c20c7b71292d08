#pragma once

#include "CudaDiffusionEnhance.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The diffusion's per-pixel arithmetic, shared by its kernels and their CPU forms.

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

// The colour channels of a stored level's pixels, read from its surface.
struct StoredLevelSurface {
    cudaSurfaceObject_t surface;

    __device__ __forceinline__ float3 operator()(int x, int y) const {
        return rgbOf(readPixel<float4>(surface, x, y));
    }
};

// A 2x2 window of a level and where it starts.
struct PlacedLevelWindow {
    diffusionDetail::LevelWindow window;
    int x;
    int y;
};

// The window, one 2x up-step below a w x h frame, that the frame's pixel (x, y) is made from, of a
// level stored `steps` >= 1 up-steps below the frame, whose pixels storedPixel(x, y) gives; w and h
// divide by 2^steps. It is the same for the pixels of one x / 2 and y / 2. The up-steps are
// recomputed from the stored level upwards on the 2x2 window each one needs, with the arithmetic
// of the steps themselves.
template <class StoredPixel>
__device__ __forceinline__ PlacedLevelWindow diffusionWindowBelow(const StoredPixel& storedPixel,
                                                                  int steps, int w, int h, int x,
                                                                  int y) {
    using namespace diffusionDetail;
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

// Pixel (x, y) of the frame from the window below it (diffusionWindowBelow).
__device__ __forceinline__ float3 diffusionPixelAbove(const PlacedLevelWindow& below, int x,
                                                      int y) {
    return diffusionDetail::upStepPixel(x, y, below.x, below.y, below.window);
}

// Pixel (x, y) of a w x h frame from a level stored `steps` 2x up-steps below it, whose pixels
// storedPixel(x, y) gives; w and h divide by 2^steps.
template <class StoredPixel>
__device__ __forceinline__ float3 diffusionLevelAt(const StoredPixel& storedPixel, int steps, int w,
                                                   int h, int x, int y) {
    if (steps == 0) {
        return storedPixel(x, y);
    }
    return diffusionPixelAbove(diffusionWindowBelow(storedPixel, steps, w, h, x, y), x, y);
}

// The kept levels as the final pass reads them, with each level's share of its running mix and
// the share the mix before it keeps.
struct DiffusionLevelSurfaces {
    cudaSurfaceObject_t level[VOR::kDiffusionLevels];
    int steps[VOR::kDiffusionLevels];
    float weight[VOR::kDiffusionLevels];
    float kept[VOR::kDiffusionLevels];
};

// A pixel of the result in ACEScct from the linear input's pixel and each level's at the frame's
// size, levelPixel(level). Each level mixes into the running mix of the levels before it,
// starting from the input, and the brightest of the mixes from level 1 on is kept per channel;
// that brighter light is blended over the input by the strength, reshaped by the enhancements
// when they are on.
template <class LevelPixel>
__device__ __forceinline__ float3 diffusedPixel(float3 input, const LevelPixel& levelPixel,
                                                const DiffusionLevelSurfaces& levels,
                                                const VOR::DiffusionModuleSettings& diffusion) {
    float3 mix = input;
    float3 brightest = input;
    for (int level = 0; level < VOR::kDiffusionLevels; ++level) {
        const float3 blurred = levelPixel(level);
        const float weight = levels.weight[level];
        const float kept = levels.kept[level];
        const float3 previousMix = mix;
        mix = make_float3(blurred.x * weight + kept * previousMix.x,
                          blurred.y * weight + kept * previousMix.y,
                          blurred.z * weight + kept * previousMix.z);
        if (level == 1) {
            brightest = mergeBrighter(previousMix, mix, 1.0f);
        } else if (level >= 2) {
            brightest = mergeBrighter(brightest, mix, 1.0f);
        }
    }
    float3 result = mergeBrighter(brightest, input, diffusion.strength);
    if (diffusion.enhanceEnabled) {
        result = enhanceDiffusedLight(input, result, diffusion);
    }
    return linToAcescct(result);
}

// The diffusion kernels, defined in CudaDiffusionStage.cu; one thread per pixel of the target
// image. They read only the colour channels and write alpha 1.

// Every 2x2 block's top-left pixel of a source of exactly twice the target's size.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Down(int w, int h, cudaSurfaceObject_t source, cudaSurfaceObject_t target);

// A kept level brought up to the frame's size.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Expand(int w, int h, cudaSurfaceObject_t stored, int steps,
                             cudaSurfaceObject_t target);

// The frame holds the linear input and gets the result in ACEScct (diffusedPixel).
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Combine(int w, int h, cudaSurfaceObject_t frame,
                              DiffusionLevelSurfaces levels,
                              VOR::MorvelaneModulesSettings settings);

// The native forms of the CPU backend (CudaStageCpuForms.cpp).
MORVELANE_CPU_FORM(k_diffusionModule_Down)
MORVELANE_CPU_FORM(k_diffusionModule_Expand)
MORVELANE_CPU_FORM(k_diffusionModule_Combine)
