#include "DiffusionReference.h"

#include "processors/cuda/CudaDiffusionEnhance.cuh"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace {

Rgb rgbOf(float3 v) {
    return Rgb{v.x, v.y, v.z};
}

double length(const Rgb& v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Hue angle and distance from the neutral axis.
double hueOf(const Rgb& v) {
    return std::atan2((v[1] - v[2]) / std::sqrt(2.0), (2.0 * v[0] - v[1] - v[2]) / std::sqrt(6.0));
}
double chromaOf(const Rgb& v) {
    return std::hypot((v[1] - v[2]) / std::sqrt(2.0), (2.0 * v[0] - v[1] - v[2]) / std::sqrt(6.0));
}

// ACEScct triples: colours, neutrals, zero, negative light (polar angle beyond a right angle),
// values above one and the soft-clip ceiling.
const float3 kColours[] = {
    {0.4f, 0.2f, 0.1f},          {0.1f, 0.5f, 0.9f},   {-0.2f, 0.3f, 0.05f},  {1.5f, 0.2f, -0.4f},
    {0.0729f, 0.0729f, 0.0729f}, {0.0f, 0.0f, 0.0f},   {-0.1f, -0.2f, -0.3f}, {2.0f, 2.0f, 1.9f},
    {0.7522f, 0.1f, 0.1f},       {0.3f, 0.31f, 0.29f}, {-0.5f, -0.5f, -0.5f}, {0.0f, 0.9f, 0.0f},
};

const float kBoosts[] = {0.5f, 0.8f, 1.0f, 1.5f, 2.0f};

std::string describe(const float3& c, float boost) {
    std::ostringstream text;
    text << "(" << c.x << ", " << c.y << ", " << c.z << ") boost " << boost;
    return text.str();
}

// The curve's upper straight piece and the inverse's, as their constants give them, undo each
// other to about 2.3e-5 in the angle, and so to that fraction of the radius in the colour.
constexpr double kCurveRoundTrip = 3e-5;

constexpr double kTwoPi = 6.283185307179586;

// Past the far end of the neutral axis (a polar angle beyond pi, which only negative light
// reaches) the hue turns over; up to it the hue stays.
TEST(SphericalSaturation, KeepsTheRadiusAndTheHue) {
    for (const float3& colour : kColours) {
        for (float boost : kBoosts) {
            SCOPED_TRACE(describe(colour, boost));
            const Rgb in = rgbOf(colour);
            const Rgb out = rgbOf(sphericalSaturation(colour, boost));
            EXPECT_NEAR(length(out), length(in), 2e-6 * length(in) + 1e-12);
            if (chromaOf(in) > 1e-3 && in[0] + in[1] + in[2] > 0.0) {
                EXPECT_NEAR(std::remainder(hueOf(out) - hueOf(in), kTwoPi), 0.0, 1e-5);
            }
        }
    }
}

TEST(SphericalSaturation, MatchesTheCurveThroughThePolarAngle) {
    for (const float3& colour : kColours) {
        for (float boost : kBoosts) {
            SCOPED_TRACE(describe(colour, boost));
            const Rgb expected = referenceSphericalSaturation(rgbOf(colour), boost);
            const Rgb actual = rgbOf(sphericalSaturation(colour, boost));
            const double tolerance = kCurveRoundTrip * length(rgbOf(colour)) + 1e-12;
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(actual[c], expected[c], tolerance) << "channel " << c;
            }
        }
    }
}

// A boost of 1 leaves a colour as it is up to the rounding of the curve and its inverse. Inside
// the cone of positive colours, where the curve stays below 1, a boost above 1 moves a colour away
// from the neutral axis and one below 1 towards it.
TEST(SphericalSaturation, BoostSetsTheDistanceFromTheNeutralAxis) {
    for (const float3& colour : kColours) {
        const Rgb in = rgbOf(colour);
        if (chromaOf(in) < 1e-3 || !(in[0] > 0.0 && in[1] > 0.0 && in[2] > 0.0)) {
            continue;
        }
        SCOPED_TRACE(describe(colour, 1.0f));
        const Rgb same = rgbOf(sphericalSaturation(colour, 1.0f));
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(same[c], in[c], kCurveRoundTrip * length(in));
        }
        EXPECT_GT(chromaOf(rgbOf(sphericalSaturation(colour, 2.0f))), chromaOf(in) * 1.01);
        EXPECT_LT(chromaOf(rgbOf(sphericalSaturation(colour, 0.5f))), chromaOf(in) * 0.99);
    }
}

// The curve is not 0 at 0: with a boost other than 1 a neutral moves a little off the axis, along
// hue 0 (towards red) for a boost above 1 and away from it below 1.
TEST(SphericalSaturation, ShiftsANeutralSlightlyWithABoostOtherThanOne) {
    const float3 grey{0.0729f, 0.0729f, 0.0729f};
    const double radius = length(rgbOf(grey));
    const Rgb more = rgbOf(sphericalSaturation(grey, 2.0f));
    const Rgb less = rgbOf(sphericalSaturation(grey, 0.5f));
    EXPECT_GT(more[0], grey.x);
    EXPECT_EQ(more[1], more[2]);
    EXPECT_LT(chromaOf(more), 0.01 * radius);
    EXPECT_LT(less[0], grey.x);
    EXPECT_EQ(less[1], less[2]);
    EXPECT_LT(chromaOf(less), 0.01 * radius);
    EXPECT_LT(chromaOf(rgbOf(sphericalSaturation(grey, 1.0f))), 1e-6 * radius);
}

} // namespace
