#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "CudaColorConstants.cuh"

#include <cfloat>

// ACES Reference Gamut Compression, forward, on linear AP1.

// Compresses one distance from the achromatic axis beyond the threshold so that the limit lands
// on the gamut boundary (distance 1).
__device__ __forceinline__ float compressGamutDistance(float d, float limit, float threshold) {
    const float inverseP = 1.0f / PWR;
    const float span = limit - threshold;
    const float scale =
        span / exp2f(inverseP * __log2f(exp2f(-PWR * __log2f((1.0f - threshold) / span)) - 1.0f));
    const float n = (d - threshold) / scale;
    // An infinite distance (an achromatic value too small to divide by) compresses to the limit
    // of the curve instead of infinity over infinity.
    if (n > FLT_MAX) {
        return threshold + scale;
    }
    return threshold + scale * n / exp2f(inverseP * __log2f(1.0f + exp2f(PWR * __log2f(n))));
}

// A channel whose distance stays below its threshold keeps its exact value; a colour whose
// largest channel is 0 becomes black.
__device__ __forceinline__ float compressGamutChannel(float c, float achromatic, float limit,
                                                      float threshold) {
    if (achromatic == 0.0f) {
        return 0.0f;
    }
    const float magnitude = fabsf(achromatic);
    const float d = (achromatic - c) / magnitude;
    if (d < threshold) {
        return c;
    }
    return achromatic - magnitude * compressGamutDistance(d, limit, threshold);
}

__device__ __forceinline__ float3 acesGamutCompress(float3 c) {
    const float achromatic = fmaxf(c.x, fmaxf(c.y, c.z));
    return make_float3(compressGamutChannel(c.x, achromatic, LIM_CYAN, THR_CYAN),
                       compressGamutChannel(c.y, achromatic, LIM_MAGENTA, THR_MAGENTA),
                       compressGamutChannel(c.z, achromatic, LIM_YELLOW, THR_YELLOW));
}
