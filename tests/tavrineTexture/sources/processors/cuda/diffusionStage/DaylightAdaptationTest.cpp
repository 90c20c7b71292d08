#include "DiffusionReference.h"

#include "processors/cuda/CudaDiffusionEnhance.cuh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The white that the adaptation ends at, as its floats.
const std::array<double, 2> kDaylight6500{0.31272027, 0.3291253};

Rgb xyzWhite(const std::array<double, 2>& xy) {
    return Rgb{xy[0] / xy[1], 1.0, (1.0 - xy[0] - xy[1]) / xy[1]};
}

Rgb timesMatrix(const AdaptationMatrix& m, const Rgb& v) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = m.m[i][0] * v[0] + m.m[i][1] * v[1] + m.m[i][2] * v[2];
    }
    return out;
}

// Both branches of the locus, the branch point, and temperatures far beyond: infinite (u = 0) and
// negative, which mired offsets of -D65_MD and below give.
TEST(DaylightXY, FollowsTheDaylightLocus) {
    const double temperatures[] = {2000.0,  4000.0,  5000.0, 6503.6,    7000.0,  7000.5,
                                   10000.0, 25000.0, 1.0e6,  kInfinity, -5000.0, -21679.0};
    for (double temperature : temperatures) {
        SCOPED_TRACE("T = " + std::to_string(temperature));
        const float2 actual = daylightXY(static_cast<float>(temperature));
        const std::array<double, 2> expected = referenceDaylightXY(temperature);
        EXPECT_NEAR(actual.x, expected[0], 1e-6);
        EXPECT_NEAR(actual.y, expected[1], 1e-6);
    }
}

// At 6500 K on today's temperature scale the locus passes the white that the adaptation ends at.
TEST(DaylightXY, At6500KelvinGivesTheAdaptationWhite) {
    const float2 white = daylightXY(6500.0f * 1.0005563f);
    EXPECT_NEAR(white.x, kDaylight6500[0], 2e-7);
    EXPECT_NEAR(white.y, kDaylight6500[1], 2e-7);
}

TEST(VonKriesBradford, IsTheIdentityExactlyAtItsOwnWhite) {
    const AdaptationMatrix m = vonKriesBradford(0.31272027f, 0.3291253f);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_EQ(m.m[i][j], i == j ? 1.0f : 0.0f);
        }
    }
}

// Any other white is taken to the 6500 K white, and the matrix is the Bradford von Kries one.
TEST(VonKriesBradford, TakesTheSourceWhiteToThe6500KelvinWhite) {
    const std::array<double, 2> whites[] = {
        {0.4369, 0.4041}, {0.3457, 0.3585}, {0.2848, 0.2932}, {0.3, 0.3}, {0.31272, 0.32913}};
    for (const auto& white : whites) {
        SCOPED_TRACE(std::to_string(white[0]) + ", " + std::to_string(white[1]));
        const AdaptationMatrix m =
            vonKriesBradford(static_cast<float>(white[0]), static_cast<float>(white[1]));
        const Rgb adapted = timesMatrix(m, xyzWhite(white));
        const Rgb target = xyzWhite(kDaylight6500);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(adapted[c], target[c], 2e-6);
        }
        const Matrix3 expected = referenceBradford(white, kDaylight6500);
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                EXPECT_NEAR(m.m[i][j], expected[i][j], 2e-6);
            }
        }
    }
}

// A chromaticity on y = 0 has no XYZ: the division is bounded and the matrix stays finite.
TEST(VonKriesBradford, StaysFiniteForAWhiteOnTheXAxis) {
    const AdaptationMatrix m = vonKriesBradford(0.2f, 0.0f);
    for (const auto& row : m.m) {
        for (float value : row) {
            EXPECT_TRUE(std::isfinite(value));
        }
    }
}

struct TemperatureCase {
    float colorTemp;
    // The same offset for the double-precision reference: an offset of exactly -D65_MD must
    // reach its infinite temperature there too.
    double referenceColorTemp;
};

// Offsets warm and cool, tiny ones, the offset of an infinite temperature and offsets below it
// (negative temperatures).
const TemperatureCase kTemperatures[] = {
    {1e-3f, 1e-3},     {-1e-3f, -1e-3},   {1.0f, 1.0},
    {-1.0f, -1.0},     {50.0f, 50.0},     {-100.0f, -100.0},
    {200.0f, 200.0},   {-200.0f, -200.0}, {-153.846161f, -1.0e6 / 6500.0},
    {-180.0f, -180.0},
};

const Rgb kLights[] = {{0.95, 1.0, 1.01}, {0.2, 0.1, 0.05}, {3.0, 7.0, 1.0}, {-0.1, 0.02, 0.3}};

float3 float3Of(const Rgb& v) {
    return make_float3(static_cast<float>(v[0]), static_cast<float>(v[1]),
                       static_cast<float>(v[2]));
}

TEST(AdaptToDaylight, LeavesTheLightExactlyAsItIsAtOffsetZero) {
    for (const Rgb& light : kLights) {
        const float3 xyz = float3Of(light);
        const float3 adapted = adaptToDaylight(xyz, 0.0f);
        EXPECT_EQ(adapted.x, xyz.x);
        EXPECT_EQ(adapted.y, xyz.y);
        EXPECT_EQ(adapted.z, xyz.z);
    }
}

// Every other offset adapts, even a tiny one, by the von Kries scaling from the daylight white of
// that temperature to the 6500 K white; the ACES-white conversions around it cancel.
TEST(AdaptToDaylight, AdaptsAtEveryOtherOffset) {
    for (const TemperatureCase& c : kTemperatures) {
        SCOPED_TRACE("offset " + std::to_string(c.colorTemp));
        const Matrix3 expectedMatrix = referenceDaylightAdaptation(c.referenceColorTemp);
        for (const Rgb& light : kLights) {
            const float3 xyz = float3Of(light);
            const float3 adapted = adaptToDaylight(xyz, c.colorTemp);
            const Rgb expected = matrixTimes(expectedMatrix, Rgb{xyz.x, xyz.y, xyz.z});
            const double scale = std::fabs(light[0]) + std::fabs(light[1]) + std::fabs(light[2]);
            EXPECT_NEAR(adapted.x, expected[0], 2e-6 * scale);
            EXPECT_NEAR(adapted.y, expected[1], 2e-6 * scale);
            EXPECT_NEAR(adapted.z, expected[2], 2e-6 * scale);
            EXPECT_FALSE(adapted.x == xyz.x && adapted.y == xyz.y && adapted.z == xyz.z);
        }
    }
}

} // namespace
