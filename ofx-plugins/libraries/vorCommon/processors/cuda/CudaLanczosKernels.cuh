#pragma once

#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The Lanczos-3 rescaling kernels of CudaHelperStruct_LanczosFilter.

namespace lanczosDetail {

constexpr float kPi = 3.14159265f;
constexpr int kLobes = 3;
constexpr int kTaps = 2 * kLobes + 1;

// sin(pi t) reduced to |t| <= 1/2 first, so that it is exactly 0 at every integer and the
// kernel has no stray weight on the neighbours of a pixel centre.
__device__ __forceinline__ float sinPi(float t) {
    const float whole = rintf(t);
    const float sine = __sinf(kPi * (t - whole));
    // Even exactly when half of it is whole: the same test as fmodf(whole, 2) == 0 without
    // the division.
    const float half = 0.5f * whole;
    return rintf(half) == half ? sine : -sine;
}

__device__ __forceinline__ float sinc(float t) {
    if (t == 0.0f) {
        return 1.0f;
    }
    return __fdividef(sinPi(t), kPi * t);
}

// Source position of a target pixel centre, in source pixels with centres at integers. Kept
// within a few pixels of the image, where clamped reads no longer change, so that a tiny or
// broken scale never overflows the integer pixel position.
__device__ __forceinline__ float sourcePosition(int target, float scale, int size) {
    const float position = __fdividef(static_cast<float>(target) + 0.5f, scale) - 0.5f;
    const float lowest = -static_cast<float>(kLobes + 1);
    const float highest = static_cast<float>(size + kLobes);
    return fminf(fmaxf(position, lowest), highest);
}

} // namespace lanczosDetail

// Lanczos-3 window: sinc(t) sinc(t / 3) inside (-3, 3), 0 outside.
__device__ __forceinline__ float lanczosKernel(float t) {
    if (!(t > -3.0f && t < 3.0f)) {
        return 0.0f;
    }
    return lanczosDetail::sinc(t) * lanczosDetail::sinc(__fdividef(t, 3.0f));
}

namespace lanczosDetail {

// The tap weights L(a (k - kLobes - f)), k = 0 to kTaps - 1, of target pixel `target` along an
// axis of `size` source pixels, f the fraction of its source position.
__device__ __forceinline__ void tapWeights(int target, float s, int size, float* taps) {
    const float a = fminf(1.0f, s);
    const float u = sourcePosition(target, s, size);
    const float f = u - floorf(u);
    for (int k = 0; k < kTaps; ++k) {
        taps[k] = lanczosKernel(a * (static_cast<float>(k - kLobes) - f));
    }
}

} // namespace lanczosDetail

// Rescales by s about the image origin at the same pixel size: s above 1 enlarges the top-left
// part, s below 1 shrinks the whole image into the top-left part, one unfiltered source pixel per
// target pixel (the support does not widen to 3 / s). columnWeights and rowWeights are
// k_lanczosWeights of the w columns and the h rows at the same s.
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_lanczosFilter(int w, int h, cudaSurfaceObject_t source, cudaSurfaceObject_t target, float s,
                    const float* __restrict__ columnWeights, const float* __restrict__ rowWeights) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float a = fminf(1.0f, s);
    const int support = a >= 1.0f ? lanczosDetail::kLobes : 0;
    const int x0 = static_cast<int>(floorf(lanczosDetail::sourcePosition(x, s, w)));
    const int y0 = static_cast<int>(floorf(lanczosDetail::sourcePosition(y, s, h)));

    // Without support the normalised sum is the one source pixel itself.
    if (support == 0) {
        writePixel(readPixelClamped<T>(source, x0, y0), target, x, y);
        return;
    }
    const float* columnTaps = columnWeights + x * lanczosDetail::kTaps + lanczosDetail::kLobes;
    const float* rowTaps = rowWeights + y * lanczosDetail::kTaps + lanczosDetail::kLobes;
    T sum{};
    float weightSum = 0.0f;
    for (int j = -support; j <= support; ++j) {
        const float rowWeight = rowTaps[j];
        for (int i = -support; i <= support; ++i) {
            const float weight = rowWeight * columnTaps[i];
            // Taps of zero weight are left out, as a texture unit does, so that a NaN or an
            // infinity next to a pixel does not leak into it.
            if (weight == 0.0f) {
                continue;
            }
            const T sample = readPixelClamped<T>(source, x0 + i, y0 + j);
            sum = pixelMulAdd(sum, weight, sample);
            weightSum += weight;
        }
    }
    writePixel(pixelScale(sum, __fdividef(1.0f, weightSum)), target, x, y);
}

// The native form of the CPU backend (CudaPixelFilterCpuForms.cpp).
MORVELANE_CPU_FORM(k_lanczosFilter<float4>)
