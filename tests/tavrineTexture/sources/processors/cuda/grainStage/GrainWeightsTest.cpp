/*
 * Checks three per-pixel weights of the grain kernel: the amount by brightness zone, the edge
 * factor, and the blend between large and regular grain by brightness. Each runs a GPU probe over
 * a list of inputs and compares it with a host reference function. A few exact values are also
 * checked, including infinities and NaNs.
 */
#include "GrainProbes.h"
#include "GrainReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A different amount in each zone, so a brightness that falls in the wrong zone shows up.
VOR::GrainModuleSettings distinctZones() {
    VOR::GrainModuleSettings grain;
    grain.luma0 = 0.011f;
    grain.luma1 = 0.023f;
    grain.luma2 = 0.037f;
    grain.luma3 = 0.041f;
    grain.luma4 = 0.053f;
    return grain;
}

// At each boundary of two stops the amount is that zone's setting exactly; from +6 EV up, and
// for a brightness that is not a number, there is no grain.
TEST(GrainZones, BoundariesGiveTheZoneSettings) {
    const VOR::GrainModuleSettings grain = distinctZones();
    // Each boundary is four times the one before: 0.045 x 4 = 0.18, then 0.72, 2.88 and 11.52.
    // Brightness 11.52 and above, infinity and NaN all give 0.
    const std::vector<float> lumas = {0.0f,   0.045f, 0.18f,  0.72f, 2.88f,
                                      11.52f, 12.0f,  1.0e9f, kInf,  kNaN};
    const std::vector<float> expected = {grain.luma0, grain.luma1, grain.luma2, grain.luma3,
                                         grain.luma4, 0.0f,        0.0f,        0.0f,
                                         0.0f,        0.0f};
    const std::vector<float> amounts = runZoneAmounts(grain, lumas);
    for (std::size_t i = 0; i < lumas.size(); ++i) {
        // EXPECT_EQ: at a boundary the probe must return the zone's setting with no rounding.
        EXPECT_EQ(amounts[i], expected[i]) << "brightness " << lumas[i];
    }
}

TEST(GrainZones, RampLinearlyBetweenAndBelowTheBoundaries) {
    const VOR::GrainModuleSettings grain = distinctZones();
    // Negatives, a tiny negative, a value just below the first boundary, and a sweep of about 320
    // brightnesses in steps of 0.0371 up to 12.
    std::vector<float> lumas = {-1.0f, -0.02f, -1.0e-30f, 0.02f, 0.1f,   0.179f,
                                0.5f,  1.7f,   2.9f,      11.5f, 0.0449f};
    for (float y = 0.0f; y < 12.0f; y += 0.0371f) {
        lumas.push_back(y);
    }
    const std::vector<float> amounts = runZoneAmounts(grain, lumas);
    for (std::size_t i = 0; i < lumas.size(); ++i) {
        EXPECT_NEAR(amounts[i], referenceZoneAmount(lumas[i], grain), 1e-6)
            << "brightness " << lumas[i];
    }
}

struct EdgeCase {
    const char* what;
    float edgeBlend;
    float edge;
};

// Blends from -1 to 2 against edges that are weak, strong, negative, tiny, infinite and NaN.
const EdgeCase kEdges[] = {
    {"no edge", 0.4f, 0.0f},
    {"blend 0 ignores a weak edge", 0.0f, 0.3f},
    {"blend 0 ignores a strong edge", 0.0f, 5.0f},
    {"a weak edge takes some grain away", 0.4f, 0.5f},
    {"a strong edge counts as 1", 0.4f, 3.0f},
    {"blend -1 doubles the grain on a strong edge", -1.0f, 1.0f},
    {"blend -1 on a stronger edge", -1.0f, 7.0f},
    {"blend -1 on a weak edge", -1.0f, 0.2f},
    {"blend 1 removes the grain of a strong edge", 1.0f, 1.5f},
    {"never below 0", 2.0f, 1.0f},
    {"a negative edge adds grain", 0.5f, -0.4f},
    {"an infinite edge", 0.4f, kInf},
    {"an edge that is not a number counts as a full edge", 0.4f, kNaN},
    {"a tiny edge", 0.4f, 1.0e-30f},
};

TEST(GrainEdges, ScaleTheGrainByTheEdgeStrength) {
    for (const EdgeCase& testCase : kEdges) {
        SCOPED_TRACE(testCase.what);
        const float factor = runEdgeFactors(testCase.edgeBlend, {testCase.edge})[0];
        EXPECT_NEAR(factor, referenceEdgeFactor(testCase.edge, testCase.edgeBlend), 1e-6);
    }
    // Two exact values: blend -1 on an edge of 1 gives 2, and blend 0 on a NaN edge gives 1.
    EXPECT_EQ(runEdgeFactors(-1.0f, {1.0f})[0], 2.0f);
    EXPECT_EQ(runEdgeFactors(0.0f, {kNaN})[0], 1.0f);
}

struct SizeBlendCase {
    const char* what;
    float pivot;
    float luma;
};

// With pivot 0.055, the 0.2 x pivot and 1.6 x pivot points are brightness 0.011 and 0.088, both
// listed below.
const SizeBlendCase kSizeBlends[] = {
    {"black takes the large grain", 0.055f, 0.0f},
    {"up to 0.2 x pivot", 0.055f, 0.011f},
    {"between", 0.055f, 0.05f},
    {"further", 0.055f, 0.07f},
    {"from 1.6 x pivot the regular grain", 0.055f, 0.088f},
    {"bright", 0.055f, 3.0f},
    {"negative", 0.055f, -0.3f},
    {"largest pivot", 0.4f, 0.3f},
    {"pivot 0, black", 0.0f, 0.0f},
    {"pivot 0, bright", 0.0f, 0.5f},
    {"pivot 0, negative", 0.0f, -0.01f},
    {"infinite brightness", 0.055f, kInf},
};

TEST(GrainSizeBlend, MovesFromTheLargeToTheRegularGrainWithBrightness) {
    for (const SizeBlendCase& testCase : kSizeBlends) {
        SCOPED_TRACE(testCase.what);
        const float blend = runSizeBlends(testCase.pivot, {testCase.luma})[0];
        EXPECT_NEAR(blend, referenceSizeBlend(testCase.luma, testCase.pivot), 1e-5);
    }
    const std::vector<float> pivotZero = runSizeBlends(0.0f, {0.0f, 1.0e-20f, -1.0e-20f, kNaN});
    // With pivot 0, zero and a tiny positive brightness give 1, while a tiny negative brightness
    // and NaN give 0.
    EXPECT_EQ(pivotZero, (std::vector<float>{1.0f, 1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(runSizeBlends(0.055f, {kNaN})[0], 0.0f) << "no brightness, the low-light grain";
}

} // namespace
