#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Channel arithmetic of the work-image element types float, float2 and float4. Every channel is
// carried along; kernels that keep a float4's alpha out of a result set it with withUnitAlpha.

__device__ __forceinline__ float pixelAdd(float a, float b) {
    return a + b;
}
__device__ __forceinline__ float2 pixelAdd(float2 a, float2 b) {
    return make_float2(a.x + b.x, a.y + b.y);
}
__device__ __forceinline__ float4 pixelAdd(float4 a, float4 b) {
    return make_float4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w);
}

__device__ __forceinline__ float pixelSub(float a, float b) {
    return a - b;
}
__device__ __forceinline__ float2 pixelSub(float2 a, float2 b) {
    return make_float2(a.x - b.x, a.y - b.y);
}
__device__ __forceinline__ float4 pixelSub(float4 a, float4 b) {
    return make_float4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w);
}

__device__ __forceinline__ float pixelScale(float a, float s) {
    return a * s;
}
__device__ __forceinline__ float2 pixelScale(float2 a, float s) {
    return make_float2(a.x * s, a.y * s);
}
__device__ __forceinline__ float4 pixelScale(float4 a, float s) {
    return make_float4(a.x * s, a.y * s, a.z * s, a.w * s);
}

// acc + w * a
__device__ __forceinline__ float pixelMulAdd(float acc, float w, float a) {
    return acc + w * a;
}
__device__ __forceinline__ float2 pixelMulAdd(float2 acc, float w, float2 a) {
    return make_float2(acc.x + w * a.x, acc.y + w * a.y);
}
__device__ __forceinline__ float4 pixelMulAdd(float4 acc, float w, float4 a) {
    return make_float4(acc.x + w * a.x, acc.y + w * a.y, acc.z + w * a.z, acc.w + w * a.w);
}

__device__ __forceinline__ float withUnitAlpha(float a) {
    return a;
}
__device__ __forceinline__ float2 withUnitAlpha(float2 a) {
    return a;
}
__device__ __forceinline__ float4 withUnitAlpha(float4 a) {
    return make_float4(a.x, a.y, a.z, 1.0f);
}

// The colour channels of a four-channel pixel.
__device__ __forceinline__ float3 rgbOf(float4 pixel) {
    return make_float3(pixel.x, pixel.y, pixel.z);
}
