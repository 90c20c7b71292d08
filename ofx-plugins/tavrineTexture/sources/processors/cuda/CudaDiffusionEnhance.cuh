#pragma once

#include "CudaColorConstants.cuh"
#include "CudaColorHelpers.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaDiffusionDaylight.cuh"
#include "CudaDiffusionSaturation.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

// The diffusion enhancements reshape only the light that the diffusion added to a pixel.

namespace diffusionEnhance {

// The default and lowest highlight separation, which expands nothing.
constexpr float kNoHighlightSeparation = 2.5f;

__device__ __forceinline__ float3 softClipCct(float3 v) {
    return make_float3(::softClipCct(v.x), ::softClipCct(v.y), ::softClipCct(v.z));
}

__device__ __forceinline__ float3 highlightExpand(float3 l, float separation) {
    return make_float3(::highlightExpand(l.x, separation), ::highlightExpand(l.y, separation),
                       ::highlightExpand(l.z, separation));
}

} // namespace diffusionEnhance

// a is the linear input and b the linear diffused colour of a pixel (AP1); returns a plus the
// added light b - a after the soft clip, the highlight expansion, the saturation boost and the
// colour temperature of the settings.
__device__ __forceinline__ float3
enhanceDiffusedLight(float3 a, float3 b, const VOR::DiffusionModuleSettings& settings) {
    using namespace diffusionEnhance;
    float3 added = make_float3(b.x - a.x, b.y - a.y, b.z - a.z);
    added = acescctToLin(softClipCct(linToAcescct(added)));
    if (settings.highlightSeparation > kNoHighlightSeparation) {
        added = highlightExpand(added, settings.highlightSeparation);
    }
    added = acescctToLin(sphericalSaturation(linToAcescct(added), settings.saturationBoost));
    const float3 xyz = adaptToDaylight(applyMatrix(AP1_2_XYZ_MAT, added), settings.colorTemp);
    added = applyMatrix(XYZ_2_AP1_MAT, xyz);
    return make_float3(a.x + added.x, a.y + added.y, a.z + added.z);
}
