#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Spherical saturation of the diffusion's added light, on ACEScct triples. The triple is turned
// into an orthonormal opponent space whose third axis is the neutral axis; the polar angle from
// that axis goes through a logarithmic curve, is raised to 1 / boost and comes back through the
// inverse curve, while hue and radius stay. Floats as the device computes them.

namespace diffusionSaturation {

constexpr float kSqrt6 = 2.4494898f;
constexpr float kSqrt2 = 1.4142135f;
constexpr float kSqrt3 = 1.7320508f;
constexpr float kLn21 = 3.0445225f;

// Brings the widest polar angle of non-negative colours, acos(1 / sqrt 3) = 0.9553, to the top of
// the curve's logarithmic piece.
constexpr float kPolarStretch = 1.046f;

// q = ln(20 p + 1) / ln 21 between the two breaks, continued by its tangents beyond them.
constexpr float kLowBreak = 0.00314f;
constexpr float kLowSlope = 6.1810074f;
constexpr float kLowOffset = 0.00059705146f;
constexpr float kHighBreak = 0.99686f;
constexpr float kHighSlope = 0.31375614f;
constexpr float kHighOffset = 0.6862453f;

// The inverse: the two breaks are the curve's values at its own breaks.
constexpr float kInverseLowBreak = 0.020005414f;
constexpr float kInverseLowSlope = 0.16178592f;
constexpr float kInverseLowOffset = -0.00009659452f;
constexpr float kInverseHighBreak = 0.9990163f;
constexpr float kInverseHighSlope = 3.1871889f;
constexpr float kInverseHighOffset = -2.187171f;

__device__ __forceinline__ float polarCurve(float p) {
    if (p < kLowBreak) {
        return kLowSlope * p + kLowOffset;
    }
    if (p > kHighBreak) {
        return kHighSlope * p + kHighOffset;
    }
    return __logf(20.0f * p + 1.0f) / kLn21;
}

__device__ __forceinline__ float inversePolarCurve(float q) {
    if (q < kInverseLowBreak) {
        return kInverseLowSlope * q + kInverseLowOffset;
    }
    if (q > kInverseHighBreak) {
        return kInverseHighSlope * q + kInverseHighOffset;
    }
    return (__powf(21.0f, q) - 1.0f) / 20.0f;
}

// sign(v) |v|^e, and 0 for 0.
__device__ __forceinline__ float signedPower(float v, float e) {
    if (v == 0.0f) {
        return 0.0f;
    }
    return copysignf(__powf(fabsf(v), e), v);
}

} // namespace diffusionSaturation

// A boost above 1 moves the colour away from the neutral axis, below 1 towards it. The curve is
// not 0 at 0, so with a boost other than 1 even a neutral gets a very small shift.
__device__ __forceinline__ float3 sphericalSaturation(float3 c, float boost) {
    using namespace diffusionSaturation;
    const float o1 = c.x * kSqrt6 / 3.0f - c.y * kSqrt6 / 6.0f - c.z * kSqrt6 / 6.0f;
    const float o2 = c.y * kSqrt2 / 2.0f - c.z * kSqrt2 / 2.0f;
    const float o3 = (c.x + c.y + c.z) * kSqrt3 / 3.0f;

    // atan2 of two zeros may be pi by their signs; the neutral axis has hue 0 and polar angle 0.
    const float hue = o1 == 0.0f && o2 == 0.0f ? 0.0f : atan2f(o2, o1);
    const float chroma = sqrtf(o1 * o1 + o2 * o2);
    const float radius = sqrtf(o1 * o1 + o2 * o2 + o3 * o3);
    const float polar = chroma == 0.0f && o3 == 0.0f ? 0.0f : atan2f(chroma, o3);

    const float curved = signedPower(polarCurve(kPolarStretch * polar), 1.0f / boost);
    const float newPolar = inversePolarCurve(curved) / kPolarStretch;
    const float newChroma = radius * __sinf(newPolar);
    const float n1 = newChroma * __cosf(hue);
    const float n2 = newChroma * __sinf(hue);
    const float n3 = radius * __cosf(newPolar);

    return make_float3(n1 * kSqrt6 / 3.0f + n3 * kSqrt3 / 3.0f,
                       -n1 * kSqrt6 / 6.0f + n2 * kSqrt2 / 2.0f + n3 * kSqrt3 / 3.0f,
                       -n1 * kSqrt6 / 6.0f - n2 * kSqrt2 / 2.0f + n3 * kSqrt3 / 3.0f);
}
