#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Rec.709 luma of an RGB triple: a float3, or lanes of several pixels' channels.
template <class Rgb> __device__ __forceinline__ auto lumaRec709(const Rgb& rgb) {
    return 0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z;
}
