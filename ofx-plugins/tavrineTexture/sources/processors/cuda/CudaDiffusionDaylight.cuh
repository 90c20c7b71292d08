#pragma once

#include "CudaColorConstants.cuh"
#include "CudaColorMatrix.cuh"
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
