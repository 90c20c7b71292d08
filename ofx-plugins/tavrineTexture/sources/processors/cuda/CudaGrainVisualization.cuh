#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "CudaColorConstants.cuh"
#include "CudaColorHelpers.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaGrainNoise.cuh"
#include "MorvelaneModulesSettings.h"

// The grain visualisations: the base colour the grain is shown on, instead of the image.

// The options of "visualize options", by index.
enum GrainVisualization {
    kGrainVisuSolidGrey = 0,
    kGrainVisuGradient = 1,
    kGrainVisuSolidColor = 2,
    kGrainVisuEdgeGradient = 3,
};

// ACEScct mid grey of the gradient and of the solid colour's lightness.
constexpr float kGrainVisuMidGrey = 0.414f;
constexpr float kGrainVisuChroma = 22.0f;
// The edge-gradient display's grey for an edge factor of 1.
constexpr float kGrainVisuEdgeGrey = 0.484f;

namespace grainDetail {

__device__ __forceinline__ float3 grey(float v) {
    return make_float3(v, v, v);
}

// The ACEScct grey of column x: ramps up to mid grey over the left four ninths, holds it to five
// ninths, then rises on as x x mid grey / (5 w / 9). Frames narrower than 3 pixels hold mid grey.
__device__ __forceinline__ float gradientCode(int x, int w) {
    const long long start = 4LL * w / 9;
    const long long end = 5LL * w / 9;
    const float column = static_cast<float>(x);
    float code = kGrainVisuMidGrey;
    if (x < start) {
        code = __fdividef(column * kGrainVisuMidGrey, static_cast<float>(start));
    }
    if (x > end) {
        code = __fdividef(column * kGrainVisuMidGrey, static_cast<float>(end));
    }
    return code;
}

// One hue at the lightness of mid grey, its chroma fading to grey from 0.2 to 0.5 of the frame
// from its centre.
__device__ __forceinline__ float3 fadingHueColor(int x, int y, int w, int h, float hue) {
    const float midGrey = acescctToLin(kGrainVisuMidGrey);
    const float lightness = cieLabFwd(applyMatrix(AP1_2_XYZ_MAT, grey(midGrey))).x;
    const float dx = __fdividef(static_cast<float>(x), static_cast<float>(w)) - 0.5f;
    const float dy = __fdividef(static_cast<float>(y), static_cast<float>(h)) - 0.5f;
    const float radius = sqrtf(dx * dx + dy * dy);
    const float fade = __saturatef(__fdividef(radius - 0.2f, 0.3f));
    const float chroma = kGrainVisuChroma - kGrainVisuChroma * fade * fade * (3.0f - 2.0f * fade);
    float sine;
    float cosine;
    __sincosf(kGrainTwoPi * hue, &sine, &cosine);
    return applyMatrix(XYZ_2_AP1_MAT,
                       cieLabInv(make_float3(lightness, chroma * cosine, chroma * sine)));
}

} // namespace grainDetail

// The linear colour the grain is added to at pixel (x, y) of a w x h frame: the image's own, or
// that of the visualisation on display.
__device__ __forceinline__ float3 grainBaseColor(int x, int y, int w, int h, float3 image,
                                                 const VOR::GrainModuleSettings& grain) {
    if (!grain.visuEnabled) {
        return image;
    }
    switch (grain.visualizeOptions) {
    case kGrainVisuSolidGrey:
        return grainDetail::grey(acescctToLin(grain.visuSolid));
    case kGrainVisuGradient:
        return grainDetail::grey(acescctToLin(grainDetail::gradientCode(x, w)));
    case kGrainVisuSolidColor:
        return grainDetail::fadingHueColor(x, y, w, h, grain.visuSolid);
    default:
        return image;
    }
}
