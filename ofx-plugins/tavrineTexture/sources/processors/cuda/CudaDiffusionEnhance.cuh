#pragma once

#include "CudaColorConstants.cuh"
#include "CudaColorHelpers.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

// The colour temperature of the diffusion's added light: a Bradford von Kries adaptation from a
// daylight white to the daylight white at 6500 K, between the ACES white and that white.

namespace diffusionDaylight {

// The daylight white at 6500 K, as chromaticity and as XYZ with Y = 1; the D65CIE adaptation
// matrices use the same white.
constexpr float kWhiteX = 0.31272027f;
constexpr float kWhiteY = 0.3291253f;
constexpr float kWhiteXyzX = 0.95015574f;
constexpr float kWhiteXyzZ = 1.0882009f;

// The daylight locus is stated for the 1931 second radiation constant: 1.4388 / 1.4380 takes a
// temperature of today's scale to it.
constexpr float kRadiationConstantRatio = 1.0005563f;

constexpr float kMegaMired = 1000000.0f;

} // namespace diffusionDaylight

// A 3x3 colour matrix by value, row-major, for column vectors.
struct AdaptationMatrix {
    float m[3][3];
};

// Chromaticity (x, y) of the CIE daylight locus at the temperature. A negative temperature, which
// a mired offset below -D65_MD gives, keeps the sign of 1000 / T in its square; an infinite one
// gives u = 0.
__device__ __forceinline__ float2 daylightXY(float temperature) {
    const float u = 1000.0f / temperature;
    const float signedSquare = u * fabsf(u);
    const float cube = u * u * u;
    float x;
    if (temperature <= 7000.0f) {
        x = -4.607f * cube + 2.9678f * signedSquare + 0.09911f * u + 0.244063f;
    } else {
        x = -2.0064f * cube + 1.9018f * signedSquare + 0.24748f * u + 0.23704f;
    }
    const float y = -3.0f * x * x + 2.87f * x - 0.275f;
    return make_float2(x, y);
}

// Von Kries adaptation in the Bradford cone space from the white of chromaticity (x, y) to the
// 6500 K daylight white; that white itself gives the identity exactly.
__device__ __forceinline__ AdaptationMatrix vonKriesBradford(float x, float y) {
    using namespace diffusionDaylight;
    AdaptationMatrix result;
    if (x == kWhiteX && y == kWhiteY) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                result.m[i][j] = ID_MAT[i][j];
            }
        }
        return result;
    }
    // A chromaticity on or below y = 0 would divide by zero.
    const double safeY = static_cast<double>(y) > 1e-10 ? static_cast<double>(y) : 1e-10;
    const float3 sourceWhite =
        make_float3(static_cast<float>(x / safeY), 1.0f,
                    static_cast<float>((1.0 - static_cast<double>(x) - y) / safeY));
    const float3 sourceLms = applyMatrix(XYZ_2_LMS_MAT, sourceWhite);
    const float3 targetLms = applyMatrix(XYZ_2_LMS_MAT, make_float3(kWhiteXyzX, 1.0f, kWhiteXyzZ));
    const float gain[3] = {targetLms.x / sourceLms.x, targetLms.y / sourceLms.y,
                           targetLms.z / sourceLms.z};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            result.m[i][j] = LMS_2_XYZ_MAT[i][0] * gain[0] * XYZ_2_LMS_MAT[0][j] +
                             LMS_2_XYZ_MAT[i][1] * gain[1] * XYZ_2_LMS_MAT[1][j] +
                             LMS_2_XYZ_MAT[i][2] * gain[2] * XYZ_2_LMS_MAT[2][j];
        }
    }
    return result;
}

// XYZ of light at the ACES white, adapted as if lit by daylight of the colour temperature that
// lies `colorTemp` mired from D65. An offset of 0 leaves the light exactly as it is.
__device__ __forceinline__ float3 adaptToDaylight(float3 xyz, float colorTemp) {
    using namespace diffusionDaylight;
    if (colorTemp == 0.0f) {
        return xyz;
    }
    const float temperature = kMegaMired / (colorTemp + D65_MD);
    const float2 white = daylightXY(kRadiationConstantRatio * temperature);
    const AdaptationMatrix adaptation = vonKriesBradford(white.x, white.y);
    const float3 atDaylightWhite = applyMatrix(ACESD60_2_D65CIE_CAT, xyz);
    return applyMatrix(D65CIE_2_ACESD60_CAT, applyMatrix(adaptation.m, atDaylightWhite));
}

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

// The diffusion enhancements reshape only the light that the diffusion added to a pixel.

namespace diffusionEnhance {

// The default and lowest highlight separation, which expands nothing.
constexpr float kNoHighlightSeparation = 2.5f;

__device__ __forceinline__ float3 softClipCct(float3 v) {
    return make_float3(::softClipCct(v.x), ::softClipCct(v.y), ::softClipCct(v.z));
}

__device__ __forceinline__ float3 highlightExpand(float3 l, float separation) {
    return make_float3(::highlightExpand(l.x, separation), ::highlightExpand(l.y, separation),
                       ::highlightExpand(l.z, separation));
}

} // namespace diffusionEnhance

// a is the linear input and b the linear diffused colour of a pixel (AP1); returns a plus the
// added light b - a after the soft clip, the highlight expansion, the saturation boost and the
// colour temperature of the settings.
__device__ __forceinline__ float3
enhanceDiffusedLight(float3 a, float3 b, const VOR::DiffusionModuleSettings& settings) {
    using namespace diffusionEnhance;
    float3 added = make_float3(b.x - a.x, b.y - a.y, b.z - a.z);
    added = acescctToLin(softClipCct(linToAcescct(added)));
    if (settings.highlightSeparation > kNoHighlightSeparation) {
        added = highlightExpand(added, settings.highlightSeparation);
    }
    added = acescctToLin(sphericalSaturation(linToAcescct(added), settings.saturationBoost));
    const float3 xyz = adaptToDaylight(applyMatrix(AP1_2_XYZ_MAT, added), settings.colorTemp);
    added = applyMatrix(XYZ_2_AP1_MAT, xyz);
    return make_float3(a.x + added.x, a.y + added.y, a.z + added.z);
}
