#include "DeviceFrame.h"
#include "ReferenceColour.h"
#include "TransformRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

// Code values from below black to above white in every channel combination, fully opaque.
HostImage codeValueGrid() {
    const float levels[] = {-0.05f, 0.0f, 0.1f, 0.25f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f, 1.1f};
    constexpr int kLevels = 10;
    HostImage grid(kLevels * kLevels, kLevels, 4);
    for (int r = 0; r < kLevels; ++r) {
        for (int g = 0; g < kLevels; ++g) {
            for (int b = 0; b < kLevels; ++b) {
                const int x = r * kLevels + g;
                grid.at(x, b, 0) = levels[r];
                grid.at(x, b, 1) = levels[g];
                grid.at(x, b, 2) = levels[b];
                grid.at(x, b, 3) = 1.0f;
            }
        }
    }
    return grid;
}

class CameraRoundTrip : public ::testing::TestWithParam<int> {};

// Each encode inverts its decode and the output matrices invert the input ones, so a frame that
// no stage changes comes back within the single-precision error of the matrices: in scene-linear
// terms, every channel within 1e-5 of the pixel's brightest channel (or of 1, if larger).
constexpr double kLinearTolerance = 1e-5;

TEST_P(CameraRoundTrip, GivesBackTheSource) {
    const int code = GetParam();
    const VOR::MorvelaneModulesSettings settings = colourManaged(code, false);
    const HostImage source = codeValueGrid();
    const HostImage result = runOutModule(runInitModule(source, settings), source, settings);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            double brightest = 1.0;
            for (int c = 0; c < 3; ++c) {
                brightest =
                    std::fmax(brightest, std::fabs(referenceDecode(code, source.at(x, y, c))));
            }
            for (int c = 0; c < 3; ++c) {
                ASSERT_NEAR(referenceDecode(code, result.at(x, y, c)),
                            referenceDecode(code, source.at(x, y, c)), kLinearTolerance * brightest)
                    << "pixel (" << x << ", " << y << ") channel " << c;
            }
            ASSERT_EQ(result.at(x, y, 3), source.at(x, y, 3));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, CameraRoundTrip, ::testing::Range(1, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "code" + std::to_string(info.param);
                         });

// Without colour management an unchanged working image gives back the source exactly, whatever
// its alpha, for colours from the lowest working code value up. Non-finite colours come back
// bounded where the alpha is 0 or 1: NaN as 0, the infinities at the edges of the half-float
// range, except that -inf takes the working floor where the alpha lets the working colour in.
TEST(UnmanagedRoundTrip, GivesBackTheSourceExactly) {
    const VOR::MorvelaneModulesSettings unmanaged;
    HostImage source = raisedToWorkingFloor(patternImage(37, 11, 4, 5, false));
    const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                              std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), -0.0f, 1.0e-40f};
    for (int x = 0; x < 5; ++x) {
        for (int c = 0; c < 3; ++c) {
            source.at(x, 0, c) = specials[x];
            source.at(x, 1, c) = specials[x];
        }
        source.at(x, 0, 3) = 0.0f;
        source.at(x, 1, 3) = 1.0f;
    }
    HostImage expected = source;
    const float transparent[] = {0.0f, 65504.0f, -65504.0f, -0.0f, 1.0e-40f};
    const float opaque[] = {0.0f, 65504.0f, workingCodeFloor(), -0.0f, 1.0e-40f};
    for (int x = 0; x < 5; ++x) {
        for (int c = 0; c < 3; ++c) {
            expected.at(x, 0, c) = transparent[x];
            expected.at(x, 1, c) = opaque[x];
        }
    }
    EXPECT_TRUE(
        identicalBits(runOutModule(runInitModule(source, unmanaged), source, unmanaged), expected));
}

// Destination = source + alpha (processed - source), alpha from the source.
TEST(OutputAlphaMix, BlendsTheProcessedColourByTheSourceAlpha) {
    for (int code : {0, 2, 5}) {
        const VOR::MorvelaneModulesSettings settings = colourManaged(code, false);
        for (float alpha : {0.0f, 0.5f, 1.0f}) {
            SCOPED_TRACE("code " + std::to_string(code) + ", alpha " + std::to_string(alpha));
            HostImage source(2, 1, 4);
            HostImage working(2, 1, 4);
            const float sourceColour[2][3] = {{0.2f, 0.6f, -0.1f}, {1.4f, 0.05f, 0.33f}};
            const float workingColour[2][3] = {{0.45f, 0.3f, 0.5f}, {0.1f, 0.7f, 0.2f}};
            for (int x = 0; x < 2; ++x) {
                for (int c = 0; c < 3; ++c) {
                    source.at(x, 0, c) = sourceColour[x][c];
                    working.at(x, 0, c) = workingColour[x][c];
                }
                source.at(x, 0, 3) = alpha;
                working.at(x, 0, 3) = 0.9f;
            }
            const HostImage result = runOutModule(working, source, settings);
            for (int x = 0; x < 2; ++x) {
                const Rgb work{workingColour[x][0], workingColour[x][1], workingColour[x][2]};
                const Rgb processed = code == 0 ? work : referenceAcescctToCamera(code, work);
                for (int c = 0; c < 3; ++c) {
                    const double expected =
                        sourceColour[x][c] + alpha * (processed[c] - sourceColour[x][c]);
                    EXPECT_NEAR(result.at(x, 0, c), expected,
                                2e-6 * std::fmax(1.0, std::fabs(expected)))
                        << "channel " << c;
                }
                EXPECT_EQ(result.at(x, 0, 3), alpha);
            }
        }
    }
}

} // namespace
