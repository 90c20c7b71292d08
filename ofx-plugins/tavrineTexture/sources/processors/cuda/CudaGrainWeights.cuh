#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "MorvelaneModulesSettings.h"

// How much grain a pixel gets and of which size, from its brightness and its edge strength.

// Zone boundaries in linear brightness: 18% grey and its steps of two stops, -2 to +6 EV.
constexpr float kGrainZoneMinus2Ev = 0.045f;
constexpr float kGrainZone0Ev = 0.18f;
constexpr float kGrainZonePlus2Ev = 0.72f;
constexpr float kGrainZonePlus4Ev = 2.88f;
constexpr float kGrainZonePlus6Ev = 11.52f;

constexpr float kGrainEdgeExponent = 1.0f / 0.7f;

namespace grainDetail {

// from at start, to at start + width, linear in between and beyond.
__device__ __forceinline__ float ramp(float from, float to, float y, float start, float width) {
    return from + (to - from) * __fdividef(y - start, width);
}

} // namespace grainDetail

// Piecewise linear in the brightness through the five zone amounts, down to 0 at +6 EV; below
// -2 EV the first segment carries on, negative brightness included. No grain from +6 EV up, nor
// for a brightness that is not a number.
__device__ __forceinline__ float grainZoneAmount(float luma,
                                                 const VOR::GrainModuleSettings& grain) {
    using grainDetail::ramp;
    if (luma < kGrainZoneMinus2Ev) {
        return ramp(grain.luma0, grain.luma1, luma, 0.0f, kGrainZoneMinus2Ev);
    }
    if (luma < kGrainZone0Ev) {
        return ramp(grain.luma1, grain.luma2, luma, kGrainZoneMinus2Ev, 0.135f);
    }
    if (luma < kGrainZonePlus2Ev) {
        return ramp(grain.luma2, grain.luma3, luma, kGrainZone0Ev, 0.54f);
    }
    if (luma < kGrainZonePlus4Ev) {
        return ramp(grain.luma3, grain.luma4, luma, kGrainZonePlus2Ev, 2.16f);
    }
    if (luma < kGrainZonePlus6Ev) {
        return ramp(grain.luma4, 0.0f, luma, kGrainZonePlus4Ev, 8.64f);
    }
    return 0.0f;
}

// 1 - edgeBlend x min(m, 1) with m = sign(e) |e|^(1/0.7), never below 0. An edge that is not a
// number counts as a full edge, so a NaN spread by the edge blur leaves the neighbours' grain
// finite.
__device__ __forceinline__ float grainEdgeFactor(float edge, float edgeBlend) {
    const float magnitude =
        edge == 0.0f ? 0.0f : copysignf(__powf(fabsf(edge), kGrainEdgeExponent), edge);
    return fmaxf(0.0f, 1.0f - edgeBlend * fminf(magnitude, 1.0f));
}

// Weight of the regular grain against the larger low-light grain: smoothstep from 0.2 x pivot to
// 1.6 x pivot. A pivot of 0 makes every pixel from black up bright (0 / 0 would give no weight at
// black), and a brightness that is not a number takes the low-light grain.
__device__ __forceinline__ float grainSizeBlend(float luma, float pivot) {
    float position;
    if (pivot == 0.0f) {
        position = luma >= 0.0f ? 1.0f : 0.0f;
    } else {
        position = __saturatef(__fdividef(__fdividef(luma, 2.0f * pivot) - 0.1f, 0.7f));
    }
    return position * position * (3.0f - 2.0f * position);
}
