#pragma once

#include "CudaDiffusionEnhance.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "CudaReducedLevels.cuh"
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
// F is a float, or lanes of floats side by side (the CPU forms' vectors), where ?: picks lane by
// lane.
template <class F> __device__ __forceinline__ F mergeBrighter(F a, F b, float f) {
    return a > b ? b + f * (a - b) : b;
}

// The same per colour channel: a float3, or lanes of several pixels' channels.
template <class Rgb> __device__ __forceinline__ Rgb mergeBrighterRgb(Rgb a, Rgb b, float f) {
    return Rgb{mergeBrighter(a.x, b.x, f), mergeBrighter(a.y, b.y, f), mergeBrighter(a.z, b.z, f)};
}

// The kept levels as the final pass reads them, with each level's share of its running mix and
// the share the mix before it keeps.
struct DiffusionLevelSurfaces {
    cudaSurfaceObject_t level[VOR::kDiffusionLevels];
    int steps[VOR::kDiffusionLevels];
    float weight[VOR::kDiffusionLevels];
    float kept[VOR::kDiffusionLevels];
};

// The linear light of a pixel from its linear input and each level's pixel at the frame's size,
// levelPixel(level); Rgb is a float3, or lanes of several pixels' channels. Each level mixes into
// the running mix of the levels before it, starting from the input, and the brightest of the
// mixes from level 1 on is kept per channel; that brighter light is blended over the input by the
// strength.
template <class Rgb, class LevelPixel>
__device__ __forceinline__ Rgb diffusedLight(Rgb input, const LevelPixel& levelPixel,
                                             const DiffusionLevelSurfaces& levels, float strength) {
    Rgb mix = input;
    Rgb brightest = input;
    for (int level = 0; level < VOR::kDiffusionLevels; ++level) {
        const Rgb blurred = levelPixel(level);
        const float weight = levels.weight[level];
        const float kept = levels.kept[level];
        const Rgb previousMix = mix;
        mix = Rgb{blurred.x * weight + kept * previousMix.x,
                  blurred.y * weight + kept * previousMix.y,
                  blurred.z * weight + kept * previousMix.z};
        if (level == 1) {
            brightest = mergeBrighterRgb(previousMix, mix, 1.0f);
        } else if (level >= 2) {
            brightest = mergeBrighterRgb(brightest, mix, 1.0f);
        }
    }
    return mergeBrighterRgb(brightest, input, strength);
}

// A pixel of the result in ACEScct from its linear input and its diffused light, reshaped by the
// enhancements when they are on.
__device__ __forceinline__ float3 finishedDiffusion(float3 input, float3 light,
                                                    const VOR::DiffusionModuleSettings& diffusion) {
    if (diffusion.enhanceEnabled) {
        light = enhanceDiffusedLight(input, light, diffusion);
    }
    return linToAcescct(light);
}

template <class LevelPixel>
__device__ __forceinline__ float3 diffusedPixel(float3 input, const LevelPixel& levelPixel,
                                                const DiffusionLevelSurfaces& levels,
                                                const VOR::DiffusionModuleSettings& diffusion) {
    return finishedDiffusion(input, diffusedLight(input, levelPixel, levels, diffusion.strength),
                             diffusion);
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
