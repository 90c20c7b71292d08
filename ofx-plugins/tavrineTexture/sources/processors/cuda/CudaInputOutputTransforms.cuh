#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "CudaCameraColorSpaces.cuh"
#include "CudaColorConstants.cuh"
#include "CudaColorHelpers.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaGamutCompression.cuh"
#include "MorvelaneModulesSettings.h"

// Colour management applies only to a known camera code; with any other code the frame is taken
// as ACEScct already, as with colour management off.
__device__ __forceinline__ bool managesColor(const VOR::MorvelaneModulesSettings& settings) {
    return settings.globalSettings.cmsEnabled &&
           isCameraColorSpace(settings.globalSettings.cmsColorSpace);
}

// The half-float range, which holds every ACES value and is the cap of acescctToLin. Within it
// every look stage stays finite, so values enter the working image no farther out.
constexpr float kWorkingValueLimit = 65504.0f;

// The lowest working code value: as far below 0 as ACEScct's top code value (linear 65504, where
// acescctToLin stops) lies above it, -(log2(65504) + 9.72) / 17.52. Its light, -0.146, lies
// several stops under the black of every camera encoding, so footage never meets it; an infinity
// or a wild negative held there can pull the pixels that the look's blurs mix it into by no more
// than a bright highlight pushes them.
constexpr float kWorkingCodeFloor = -1.46799636f;
// The same floor as decoded camera light, on the linear toe of ACEScct.
constexpr float kWorkingLightFloor = (kWorkingCodeFloor - kAcescctToeOffset) / kAcescctToeSlope;

// A NaN becomes 0 and everything else is held between the lowest value and the top of the
// half-float range; values inside keep their bits (comparisons, so that no flush of denormals
// touches them).
__device__ __forceinline__ float boundedValue(float v, float lowest = -kWorkingValueLimit) {
    if (!(v == v)) {
        return 0.0f;
    }
    if (v > kWorkingValueLimit) {
        return kWorkingValueLimit;
    }
    return v < lowest ? lowest : v;
}

__device__ __forceinline__ float3 boundedValue(float3 v, float lowest = -kWorkingValueLimit) {
    return make_float3(boundedValue(v.x, lowest), boundedValue(v.y, lowest),
                       boundedValue(v.z, lowest));
}

__device__ __forceinline__ float3 linToAcescct(float3 l) {
    return make_float3(linToAcescct(l.x), linToAcescct(l.y), linToAcescct(l.z));
}

__device__ __forceinline__ float3 acescctToLin(float3 c) {
    return make_float3(acescctToLin(c.x), acescctToLin(c.y), acescctToLin(c.z));
}

// Camera code values to ACEScct with AP1 primaries, optionally through the gamut compression.
// The decoded light is bounded before the matrices: a code value far above the curve's range
// decodes to infinity, which the matrices would turn into inf - inf, and one far below it to
// light deeper than the working floor. A saturated colour that lies outside AP1 keeps its deep
// negative channels: they are the colour, not damage.
__device__ __forceinline__ float3 cameraToAcescct(int code, bool gamutCompression, float3 c) {
    const float3 xyz = cameraToXyz(code, boundedValue(decodeCamera(code, c), kWorkingLightFloor));
    const float3 ap0 = applyMatrix(XYZ_2_AP0_MAT, applyMatrix(D65_2_ACESD60_CAT, xyz));
    float3 ap1 = applyMatrix(AP0_2_AP1_MAT, ap0);
    if (gamutCompression) {
        ap1 = applyMatrix(AP0_2_AP1_MAT, applyMatrix(AP1_2_AP0_MAT, acesGamutCompress(ap1)));
    }
    return boundedValue(linToAcescct(ap1));
}

// ACEScct with AP1 primaries back to camera code values.
__device__ __forceinline__ float3 acescctToCamera(int code, float3 c) {
    const float3 xyz = applyMatrix(ACESD60_2_D65_CAT, applyMatrix(AP1_2_XYZ_MAT, acescctToLin(c)));
    return encodeCamera(code, xyzToCamera(code, xyz));
}

// source + alpha (processed - source): transparent pixels keep the source colour and opaque ones
// take the processed colour exactly.
__device__ __forceinline__ float mixBySourceAlpha(float source, float processed, float alpha) {
    if (alpha == 0.0f) {
        return source;
    }
    if (alpha == 1.0f) {
        return processed;
    }
    return source + alpha * (processed - source);
}
