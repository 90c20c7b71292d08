#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

// The diffusion's per-pixel arithmetic, shared by its kernels.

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

// Pixel (x, y) of a w x h image made from the stored image by Steps 2x up-steps, each of which
// puts a source pixel at (2x, 2y) and fills the rest of its 2x2 block by linear interpolation
// towards the right and lower neighbours, the edge pixel standing in for those beyond the edge.
// w and h divide by 2^Steps.
template <int Steps> struct UpsampledLevel {
    __device__ static float3 at(cudaSurfaceObject_t stored, int w, int h, int x, int y) {
        const int sw = w / 2;
        const int sh = h / 2;
        const int sx = x / 2;
        const int sy = y / 2;
        const bool right = x % 2 == 1;
        const bool below = y % 2 == 1;
        const float3 a = UpsampledLevel<Steps - 1>::at(stored, sw, sh, sx, sy);
        if (!right && !below) {
            return a;
        }
        const int nextX = min(sx + 1, sw - 1);
        const int nextY = min(sy + 1, sh - 1);
        if (!below) {
            return rgbScaled(rgbSum(a, UpsampledLevel<Steps - 1>::at(stored, sw, sh, nextX, sy)),
                             0.5f);
        }
        const float3 c = UpsampledLevel<Steps - 1>::at(stored, sw, sh, sx, nextY);
        if (!right) {
            return rgbScaled(rgbSum(a, c), 0.5f);
        }
        const float3 b = UpsampledLevel<Steps - 1>::at(stored, sw, sh, nextX, sy);
        const float3 d = UpsampledLevel<Steps - 1>::at(stored, sw, sh, nextX, nextY);
        return rgbScaled(rgbSum(rgbSum(a, b), rgbSum(c, d)), 0.25f);
    }
};

template <> struct UpsampledLevel<0> {
    __device__ static float3 at(cudaSurfaceObject_t stored, int, int, int x, int y) {
        return rgbOf(readPixel<float4>(stored, x, y));
    }
};

} // namespace diffusionDetail

// Pixel (x, y) of a w x h frame from a level stored `steps` (0 to 3) 2x down-steps below it.
__device__ __forceinline__ float3 diffusionLevelAt(cudaSurfaceObject_t stored, int steps, int w,
                                                   int h, int x, int y) {
    using diffusionDetail::UpsampledLevel;
    switch (steps) {
    case 0:
        return UpsampledLevel<0>::at(stored, w, h, x, y);
    case 1:
        return UpsampledLevel<1>::at(stored, w, h, x, y);
    case 2:
        return UpsampledLevel<2>::at(stored, w, h, x, y);
    default:
        return UpsampledLevel<3>::at(stored, w, h, x, y);
    }
}
