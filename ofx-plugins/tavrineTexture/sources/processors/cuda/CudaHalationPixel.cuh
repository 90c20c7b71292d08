#pragma once

#include "CudaColorHelpers.cuh"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The halation's per-pixel arithmetic, shared by its kernel and the kernel's CPU form, which
// takes a channel of eight pixels at once.

namespace halationDetail {

// At a hue offset of 0 the tint is an orange, 1/12 of a turn.
constexpr float kBaseTintHue = 1.0f / 12.0f;

// In turns, within [0, 1) over the offset's range: both ends give the same hue.
__device__ __forceinline__ float tintHue(float deltaHue) {
    const float hue = kBaseTintHue + deltaHue / 2.0f;
    return hue < 0.0f ? hue + 1.0f : hue;
}

// Light of the SDR range, at most 1.0 linear: the expansion was shaped for it.
constexpr float kSdrWhite = 1.0f;

template <class F> __device__ __forceinline__ F atMostSdrWhite(F v) {
    return v > kSdrWhite ? kSdrWhite : v;
}

// The glow of light that the blur moved onto a pixel (negative where it took light away): tinted,
// scaled, soft-clipped as an ACEScct value and highlight-expanded.
template <class F>
__device__ __forceinline__ F expandedGlow(F moved, float tint,
                                          const VOR::HalationModuleSettings& halation) {
    const F tinted = halation.blend * tint * moved;
    const F clipped = acescctToLin(softClipCct(linToAcescct(tinted)));
    return highlightExpand(clipped, halation.highlightSeparation);
}

// Each tint channel as a share of the brightest, so that a bound in these shares keeps the hue.
__device__ __forceinline__ float3 tintShares(float3 tint) {
    const float brightest = fmaxf(tint.x, fmaxf(tint.y, tint.z));
    if (!(brightest > 0.0f)) {
        return make_float3(0.0f, 0.0f, 0.0f);
    }
    return make_float3(tint.x / brightest, tint.y / brightest, tint.z / brightest);
}

// One channel of the frame with its glow, or of the glow alone. The expansion grows
// exponentially, so past the SDR range it would add far more light than its source sends; being
// scattered light, the glow adds at most the light the blur brought to the pixel (in the tint's
// hue and scaled by the blend), or, if that is more, the glow that the same light clipped at 1.0
// would give. Where frame and blur stay within 1.0 that second bound is the glow itself, which
// therefore passes bit for bit.
template <class F>
__device__ __forceinline__ F halationChannel(F linear, F blurred, float tint, float tintShare,
                                             const VOR::HalationModuleSettings& halation) {
    const F moved = blurred - linear;
    const F sdrMoved = atMostSdrWhite(blurred) - atMostSdrWhite(linear);
    const F glow = expandedGlow(moved, tint, halation);
    // Within the SDR range both are the same light: its glow is made once.
    const F sdrGlow = gpuRuntime::computedWhere(
        __float_as_uint(sdrMoved) != __float_as_uint(moved), sdrMoved, glow,
        [&halation, tint](float light) { return expandedGlow(light, tint, halation); });
    const F brought = halation.blend * tintShare * (blurred - linear);
    const F bound = brought > sdrGlow ? brought : sdrGlow;
    const F added = glow > bound ? bound : glow;
    return linToAcescct(halation.showSelection ? added : linear + added);
}

} // namespace halationDetail

// The glow's tint and each of its channels as a share of the brightest; the same for every pixel.
struct HalationTint {
    float3 tint;
    float3 shares;
};

__device__ __forceinline__ HalationTint halationTint(const VOR::HalationModuleSettings& halation) {
    const float3 tint = hspToRgb(halationDetail::tintHue(halation.deltaHue), halation.deltaSat,
                                 halation.deltaBrightness);
    return {tint, halationDetail::tintShares(tint)};
}

// The colour of the result in ACEScct from the linear frame's colour and its blur's; of one
// pixel, or lanes of several in the CPU form.
template <class Rgb>
__device__ __forceinline__ Rgb halationColor(const Rgb& linear, const Rgb& blurred,
                                             const HalationTint& tint,
                                             const VOR::HalationModuleSettings& halation) {
    using halationDetail::halationChannel;
    return Rgb{halationChannel(linear.x, blurred.x, tint.tint.x, tint.shares.x, halation),
               halationChannel(linear.y, blurred.y, tint.tint.y, tint.shares.y, halation),
               halationChannel(linear.z, blurred.z, tint.tint.z, tint.shares.z, halation)};
}

// A pixel of the result in ACEScct from the linear frame's pixel and its blur's; alpha 1.
__device__ __forceinline__ float4 halationPixel(float4 linear, float4 blurred,
                                                const HalationTint& tint,
                                                const VOR::HalationModuleSettings& halation) {
    const float3 colour = halationColor(rgbOf(linear), rgbOf(blurred), tint, halation);
    return make_float4(colour.x, colour.y, colour.z, 1.0f);
}

// The halation glow, one thread per pixel of a w x h frame of four-channel surfaces: A holds the
// linear frame, B its blur and then the result in ACEScct, the frame with its glow added or the
// glow alone. Only the colour channels are read; the written pixel has alpha 1. Defined in
// CudaHalationStage.cu.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halationModule(int w, int h, cudaSurfaceObject_t surfaceA, cudaSurfaceObject_t surfaceB,
                     VOR::MorvelaneModulesSettings settings);

// The halation as the finish of its blur's last pass (CudaGaussianFinish.cuh), which hands it the
// blur of each pixel: the linear frame's pixel from `linear`, the result to `target`, as
// k_halationModule computes it.
struct HalationFinish {
    cudaSurfaceObject_t linear;
    cudaSurfaceObject_t target;
    VOR::HalationModuleSettings halation;

    __device__ void operator()(float4 blurred, int x, int y) const {
        writePixelClamped(halationPixel(readPixelClamped<float4>(linear, x, y), blurred,
                                        halationTint(halation), halation),
                          target, x, y);
    }
};

// The native forms of the CPU backend (CudaStageCpuForms.cpp).
MORVELANE_CPU_FORM(k_halationModule)
MORVELANE_CPU_FORM(k_gaussianFilterVFinish<float4, HalationFinish>)
MORVELANE_CPU_FORM(k_halfResUpFinish<float4, HalationFinish>)
