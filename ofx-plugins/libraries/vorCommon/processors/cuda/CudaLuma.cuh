#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Rec.709 luma of an RGB triple.
__device__ __forceinline__ float lumaRec709(float3 rgb) {
    return 0.2126f * rgb.x + 0.7152f * rgb.y + 0.0722f * rgb.z;
}
