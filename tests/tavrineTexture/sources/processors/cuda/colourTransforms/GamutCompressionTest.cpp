/*
 * Checks the device gamut compression, run on the CPU backend through runGamutCompression, against
 * the double-precision referenceGamutCompress and against fixed values. Out-of-gamut colours must
 * match the reference within a relative tolerance. In-gamut colours must come back bit for bit.
 * Colours with no positive maximum must turn black, a NaN must stay in its own channel, and a
 * near-zero maximum must still give finite results.
 */
#include "DeviceProbes.h"
#include "ReferenceColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct CompressionCase {
    const char* what;
    Rgb linearAp1;
};

// Published examples and hostile colours: negative, far outside the gamut, above one.
const CompressionCase kOutOfGamut[] = {
    {"cyan-ward red", {-0.05, 0.5, 1.0}}, {"two negative distances", {1.0, 0.1, -0.2}},
    {"negative green", {0.5, -0.1, 0.3}}, {"all negative", {-1.0, -0.5, -0.25}},
    {"far outside", {8.0, -3.0, 0.5}},    {"at the limits", {0.0, 0.5, 4.0}},
};

// Colours the compression must leave untouched, checked by exact float equality, among them values
// far above one and a negative grey.
const CompressionCase kInGamut[] = {
    {"near grey", {0.2, 0.18, 0.18}}, {"saturated but inside", {1.0, 0.3, 0.2}},
    {"bright", {12.0, 9.0, 11.0}},    {"negative grey", {-0.2, -0.2, -0.2}},
    {"tiny", {1e-6, 2e-6, 1.5e-6}},
};

// Narrows the three reference channels to the float triple that runGamutCompression takes.
std::vector<float> flatten(const Rgb& colour) {
    return {static_cast<float>(colour[0]), static_cast<float>(colour[1]),
            static_cast<float>(colour[2])};
}

TEST(GamutCompression, PullsOutOfGamutColoursTowardsTheGamut) {
    for (const CompressionCase& testCase : kOutOfGamut) {
        SCOPED_TRACE(testCase.what);
        const std::vector<float> result = runGamutCompression(flatten(testCase.linearAp1));
        const Rgb expected = referenceGamutCompress(testCase.linearAp1);
        for (int c = 0; c < 3; ++c) {
            // The tolerance is relative above one and absolute below it: an expected 8.0 allows
            // 1.6e-4, an expected 0.03 allows 2e-5.
            EXPECT_NEAR(result[c], expected[c], 2e-5 * std::fmax(1.0, std::fabs(expected[c])));
        }
    }
}

TEST(GamutCompression, MatchesThePublishedExample) {
    const std::vector<float> result = runGamutCompression({-0.05f, 0.5f, 1.0f});
    EXPECT_NEAR(result[0], 0.03187491101, 2e-5);
    // Only red moves in this colour, so green and blue must keep their exact floats.
    EXPECT_EQ(result[1], 0.5f);
    EXPECT_EQ(result[2], 1.0f);
}

TEST(GamutCompression, LeavesInGamutColoursExactlyAsTheyAre) {
    for (const CompressionCase& testCase : kInGamut) {
        SCOPED_TRACE(testCase.what);
        const std::vector<float> colour = flatten(testCase.linearAp1);
        EXPECT_EQ(runGamutCompression(colour), colour);
    }
}

// A colour whose largest channel is 0 has no hue to keep: it becomes black.
TEST(GamutCompression, MakesColoursWithoutAPositiveMaximumBlack) {
    // -0.0f as the largest channel counts as zero too; EXPECT_EQ against 0.0f also accepts a -0.0
    // result, since the two compare equal.
    const std::vector<std::vector<float>> colours = {
        {0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, -0.2f}, {-0.0f, -3.0f, 0.0f}};
    for (const std::vector<float>& colour : colours) {
        const std::vector<float> result = runGamutCompression(colour);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(result[c], 0.0f);
        }
    }
}

TEST(GamutCompression, KeepsNanInItsChannel) {
    const std::vector<float> result = runGamutCompression({std::nanf(""), 0.4f, 0.2f});
    EXPECT_TRUE(std::isnan(result[0]));
    EXPECT_EQ(result[1], 0.4f);
    EXPECT_EQ(result[2], 0.2f);
}

// A largest channel too small to divide by puts the other channels infinitely far out: they are
// compressed to the limit of the curve, just below the largest channel, never to a NaN.
TEST(GamutCompression, CompressesAnInfiniteDistanceToTheCurvesLimit) {
    // Two colours in one call: red 1e-40, below the normal float range, with -1 and -65504; then
    // red 1e-38 with -65504 and 0.
    const std::vector<float> colours = {1e-40f, -1.0f, -65504.0f, 1e-38f, -65504.0f, 0.0f};
    const std::vector<float> result = runGamutCompression(colours);
    for (int colour = 0; colour < 2; ++colour) {
        const int first = 3 * colour;
        Rgb asDouble;
        for (int c = 0; c < 3; ++c) {
            asDouble[c] = colours[first + c];
        }
        const Rgb expected = referenceGamutCompress(asDouble);
        for (int c = 0; c < 3; ++c) {
            // ASSERT ends the test at the first non-finite channel, before the closeness check
            // runs on it.
            ASSERT_TRUE(std::isfinite(result[first + c]))
                << "colour " << colour << " channel " << c;
            // Red is the largest channel of both colours, so the tolerance scales with it and
            // stays tiny: 1e-44 for the first colour.
            EXPECT_NEAR(result[first + c], expected[c], 1e-4 * std::fabs(asDouble[0]))
                << "colour " << colour << " channel " << c;
        }
    }
}

} // namespace
