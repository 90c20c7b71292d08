#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaLuma.cuh"
#include "CudaColorConstants.cuh"

// ACEScct (S-2016-001): the log segment starts above linear 2^-7.
constexpr float kAcescctLinearCut = 0.0078125f;
constexpr float kAcescctCodeCut = 0.155251145f;
constexpr float kAcescctToeSlope = 10.5402374f;
constexpr float kAcescctToeOffset = 0.072905533f;
constexpr float kAcescctMaxLinear = 65504.0f;

constexpr float kSoftClipKnee = 0.7f;
constexpr float kSoftClipRange = 0.7522f - kSoftClipKnee;

constexpr float kInverseE = 0.36787945f;

// HSP perceived-brightness weights.
constexpr float kHspWeightR = 0.299f;
constexpr float kHspWeightG = 0.587f;
constexpr float kHspWeightB = 0.114f;

// CIE L*a*b*.
constexpr float kLabEpsilon = 0.008856f;
constexpr float kLabKappa = 903.3f;
constexpr float kLabKappaEpsilon = kLabKappa * kLabEpsilon;

// The curves below take one value, or lanes of several in the CPU forms (gpuRuntime/cpu/
// laneMath.h), whose costly sides are computed for the lanes that take them alone.

// A NaN code value takes the log branch and stays NaN past the cap.
template <class F> __device__ __forceinline__ F acescctToLin(F c) {
    return gpuRuntime::computedWhere(
        !(c <= kAcescctCodeCut), c, __fdividef(c - kAcescctToeOffset, kAcescctToeSlope),
        [](float code) {
            const float linear = exp2f(17.52f * code - 9.72f);
            return linear > kAcescctMaxLinear ? kAcescctMaxLinear : linear;
        });
}

template <class F> __device__ __forceinline__ F linToAcescct(F l) {
    return gpuRuntime::computedWhere(
        !(l <= kAcescctLinearCut), l, kAcescctToeSlope * l + kAcescctToeOffset,
        [](float linear) { return __fdividef(__log2f(linear) + 9.72f, 17.52f); });
}

// Values up to the knee pass; above it they approach 0.7522 without reaching past it.
template <class F> __device__ __forceinline__ F softClipCct(F v) {
    return gpuRuntime::computedWhere(v > kSoftClipKnee, v, v, [](float code) {
        return kSoftClipKnee +
               kSoftClipRange * tanhf(__fdividef(code - kSoftClipKnee, kSoftClipRange));
    });
}

template <class F> __device__ __forceinline__ F highlightExpand(F l, float sep) {
    return sep * __expf(l - 1.0f) - sep * kInverseE;
}

namespace hspDetail {

// The largest channel when the smallest is zero (saturation 1): c = sqrt(p² / (wMax + wMid h'²)).
__device__ __forceinline__ float fullySaturatedMax(float p, float wMax, float wMid, float hPos) {
    return sqrtf(__fdividef(p * p, wMax + wMid * hPos * hPos));
}

// The smallest channel for a min/max ratio q > 0, with part = 1 + h' (1/q - 1).
__device__ __forceinline__ float partlySaturatedMin(float p, float q, float wMax, float wMid,
                                                    float wMin, float part) {
    return p * rsqrtf(__fdividef(wMax, q * q) + wMid * part * part + wMin);
}

} // namespace hspDetail

// Hue in turns; a hue below 0 falls in the first sextant, one of 1 or more in the last.
__device__ __forceinline__ float3 hspToRgb(float h, float s, float p) {
    const float q = 1.0f - s;
    const bool partlySaturated = q > 0.0f;
    const float inverseQ = partlySaturated ? __fdividef(1.0f, q) : 0.0f;
    float largest;
    float middle;
    float smallest;
    float wMax;
    float wMid;
    float wMin;
    float hPos;
    int sextant;
    if (h < 1.0f / 6.0f) {
        sextant = 0;
        hPos = 6.0f * h;
        wMax = kHspWeightR;
        wMid = kHspWeightG;
        wMin = kHspWeightB;
    } else if (h < 2.0f / 6.0f) {
        sextant = 1;
        hPos = 6.0f * (2.0f / 6.0f - h);
        wMax = kHspWeightG;
        wMid = kHspWeightR;
        wMin = kHspWeightB;
    } else if (h < 3.0f / 6.0f) {
        sextant = 2;
        hPos = 6.0f * (h - 2.0f / 6.0f);
        wMax = kHspWeightG;
        wMid = kHspWeightB;
        wMin = kHspWeightR;
    } else if (h < 4.0f / 6.0f) {
        sextant = 3;
        hPos = 6.0f * (4.0f / 6.0f - h);
        wMax = kHspWeightB;
        wMid = kHspWeightG;
        wMin = kHspWeightR;
    } else if (h < 5.0f / 6.0f) {
        sextant = 4;
        hPos = 6.0f * (h - 4.0f / 6.0f);
        wMax = kHspWeightB;
        wMid = kHspWeightR;
        wMin = kHspWeightG;
    } else {
        sextant = 5;
        hPos = 6.0f * (1.0f - h);
        wMax = kHspWeightR;
        wMid = kHspWeightB;
        wMin = kHspWeightG;
    }
    if (partlySaturated) {
        const float part = 1.0f + hPos * (inverseQ - 1.0f);
        smallest = hspDetail::partlySaturatedMin(p, q, wMax, wMid, wMin, part);
        largest = smallest * inverseQ;
        middle = smallest + hPos * (largest - smallest);
    } else {
        largest = hspDetail::fullySaturatedMax(p, wMax, wMid, hPos);
        middle = largest * hPos;
        smallest = 0.0f;
    }
    switch (sextant) {
    case 0:
        return make_float3(largest, middle, smallest);
    case 1:
        return make_float3(middle, largest, smallest);
    case 2:
        return make_float3(smallest, largest, middle);
    case 3:
        return make_float3(smallest, middle, largest);
    case 4:
        return make_float3(middle, smallest, largest);
    default:
        return make_float3(largest, smallest, middle);
    }
}

namespace labDetail {

template <class F> __device__ __forceinline__ F forward(F t) {
    return gpuRuntime::computedWhere(t > kLabEpsilon, t, __fdividef(kLabKappa * t + 16.0f, 116.0f),
                                     [](float v) { return cbrtf(v); });
}

template <class F> __device__ __forceinline__ F inverse(F f) {
    const F cube = f * f * f;
    return cube > kLabEpsilon ? cube : __fdividef(116.0f * f - 16.0f, kLabKappa);
}

} // namespace labDetail

// CIE 1976 L*a*b* relative to the ACES white.
template <class Rgb> __device__ __forceinline__ Rgb cieLabFwd(const Rgb& xyz) {
    using Channel = decltype(xyz.x);
    const Channel fx = labDetail::forward(__fdividef(xyz.x, ACESD60_XYZ[0]));
    const Channel fy = labDetail::forward(__fdividef(xyz.y, ACESD60_XYZ[1]));
    const Channel fz = labDetail::forward(__fdividef(xyz.z, ACESD60_XYZ[2]));
    return Rgb{116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

template <class Rgb> __device__ __forceinline__ Rgb cieLabInv(const Rgb& lab) {
    using Channel = decltype(lab.x);
    const Channel fy = __fdividef(lab.x + 16.0f, 116.0f);
    const Channel fx = fy + __fdividef(lab.y, 500.0f);
    const Channel fz = fy - __fdividef(lab.z, 200.0f);
    const Channel y = lab.x > kLabKappaEpsilon ? fy * fy * fy : __fdividef(lab.x, kLabKappa);
    return Rgb{labDetail::inverse(fx) * ACESD60_XYZ[0], y * ACESD60_XYZ[1],
               labDetail::inverse(fz) * ACESD60_XYZ[2]};
}

namespace tetraDetail {

// a * corner + b * (edgeEnd - edgeStart) + c * (white - face): one tetrahedron of the RGB cube.
template <class Rgb, class F>
__device__ __forceinline__ Rgb blend(F a, float3 corner, F b, float3 edgeEnd, float3 edgeStart, F c,
                                     float3 face) {
    return Rgb{a * corner.x + b * (edgeEnd.x - edgeStart.x) + c * (1.0f - face.x),
               a * corner.y + b * (edgeEnd.y - edgeStart.y) + c * (1.0f - face.y),
               a * corner.z + b * (edgeEnd.z - edgeStart.z) + c * (1.0f - face.z)};
}

// `whenTrue` where `choice` holds, `whenFalse` elsewhere, channel by channel.
template <class Rgb, class Choice>
__device__ __forceinline__ Rgb chosen(Choice choice, const Rgb& whenTrue, const Rgb& whenFalse) {
    return Rgb{choice ? whenTrue.x : whenFalse.x, choice ? whenTrue.y : whenFalse.y,
               choice ? whenTrue.z : whenFalse.z};
}

} // namespace tetraDetail

// Black and white sit on their corners of the cube; ties go to the later tetrahedra. For one
// colour, or lanes of several, each lane in its own tetrahedron.
template <class Rgb>
__device__ __forceinline__ Rgb tetrahedralInterp(const Rgb& rgb, float3 red, float3 green,
                                                 float3 blue, float3 cyan, float3 magenta,
                                                 float3 yellow) {
    using tetraDetail::blend;
    using tetraDetail::chosen;
    const auto r = rgb.x;
    const auto g = rgb.y;
    const auto b = rgb.z;
    const Rgb redAbove = chosen(g > b, blend<Rgb>(r, red, g, yellow, red, b, yellow),
                                chosen(r > b, blend<Rgb>(r, red, b, magenta, red, g, magenta),
                                       blend<Rgb>(b, blue, r, magenta, blue, g, magenta)));
    const Rgb redNotAbove = chosen(b > g, blend<Rgb>(b, blue, g, cyan, blue, r, cyan),
                                   chosen(b > r, blend<Rgb>(g, green, b, cyan, green, r, cyan),
                                          blend<Rgb>(g, green, r, yellow, green, b, yellow)));
    return chosen(r > g, redAbove, redNotAbove);
}
