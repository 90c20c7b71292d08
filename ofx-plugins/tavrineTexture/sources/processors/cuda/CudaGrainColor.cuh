#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "CudaColorConstants.cuh"
#include "CudaColorHelpers.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "MorvelaneModulesSettings.h"

// The colour of the grain: channel coupling, the curated tetrahedral colour mix and the
// saturation in CIE L*a*b*.

namespace grainDetail {

__device__ __forceinline__ float3 scaled(float3 v, float s) {
    return make_float3(v.x * s, v.y * s, v.z * s);
}

// a + t (b - a)
__device__ __forceinline__ float3 mixed(float3 a, float3 b, float t) {
    return make_float3(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z));
}

} // namespace grainDetail

// Each channel takes in `coupling` times the other two: 0 keeps three independent noises, towards
// 1 the grain tends to grey.
__device__ __forceinline__ float3 coupledGrainChannels(float4 g, float coupling) {
    return make_float3(g.x + coupling * (g.y + g.z), g.y + coupling * (g.x + g.z),
                       g.z + coupling * (g.x + g.y));
}

// HSP perceived brightness of the pure secondaries: the sums of their primaries' weights.
constexpr float kHspWeightCyan = 0.701f;
constexpr float kHspWeightMagenta = 0.413f;
constexpr float kHspWeightYellow = 0.886f;

// The grain as a point of the tetrahedral colour mix, whose six vertices are the HSP primaries and
// secondaries moved by the curated hues and saturations; hue sums stay unwrapped.
__device__ __forceinline__ float3 curatedGrainColor(float3 grain,
                                                    const VOR::GrainModuleSettings& settings) {
    const float3 red = hspToRgb(1.0f + settings.tetraHueR, settings.tetraSatR, sqrtf(kHspWeightR));
    const float3 green =
        hspToRgb(1.0f / 3.0f + settings.tetraHueG, settings.tetraSatG, sqrtf(kHspWeightG));
    const float3 blue =
        hspToRgb(2.0f / 3.0f + settings.tetraHueB, settings.tetraSatB, sqrtf(kHspWeightB));
    const float3 cyan =
        hspToRgb(0.5f + settings.tetraHueC, settings.tetraSatC, sqrtf(kHspWeightCyan));
    const float3 magenta =
        hspToRgb(5.0f / 6.0f + settings.tetraHueM, settings.tetraSatM, sqrtf(kHspWeightMagenta));
    const float3 yellow =
        hspToRgb(1.0f / 6.0f + settings.tetraHueY, settings.tetraSatY, sqrtf(kHspWeightYellow));
    const float3 mix = tetrahedralInterp(grain, red, green, blue, cyan, magenta, yellow);
    return grainDetail::mixed(grain, mix, settings.curatedBlend);
}

// The grain taken as ACEScct code values, its a* and b* scaled by `saturation`, back in ACEScct.
__device__ __forceinline__ float3 saturatedGrain(float3 grainCode, float saturation) {
    float3 lab = cieLabFwd(applyMatrix(AP1_2_XYZ_MAT, acescctToLin(grainCode)));
    lab.y *= saturation;
    lab.z *= saturation;
    return linToAcescct(applyMatrix(XYZ_2_AP1_MAT, cieLabInv(lab)));
}
