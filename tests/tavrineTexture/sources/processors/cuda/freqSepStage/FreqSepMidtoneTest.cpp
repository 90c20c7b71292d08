/*
 * Checks the midtone step, which keeps only part of the change from an input to a result: the
 * closer the input's luma is to mid-grey, the more of the change survives. It uploads both images,
 * runs probeKeepMidtones, which overwrites the result image, and reads it back. The first test
 * measures the kept share directly on grey pixels with a change of 1. The second compares hostile
 * images against the double-precision referenceMidtone.
 */
#include "Comparisons.h"
#include "FreqSepReference.h"
#include "FreqSepStageRig.h"
#include "GpuTestImages.h"

#include "FreqSepProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// The narrowness goes in as toneSelectVal; every other setting comes from equalizerSettings.
HostImage keepMidtones(const HostImage& input, const HostImage& result, float narrowness) {
    VOR::MorvelaneModulesSettings settings = equalizerSettings();
    settings.freqSep.toneSelectVal = narrowness;
    CudaHelperStruct_TexSurf inputImage(input.width, input.height, nullptr, 4);
    CudaHelperStruct_TexSurf resultImage(input.width, input.height, nullptr, 4);
    uploadImage(inputImage, input);
    uploadImage(resultImage, result);
    probeKeepMidtones(input.width, input.height, inputImage, resultImage, settings);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    HostImage kept = downloadImage(resultImage);
    inputImage.release();
    resultImage.release();
    return kept;
}

// Alpha is set to 0.25, so the tests can see the step rewrite it to 1.
HostImage greyPixel(float value) {
    HostImage pixel(1, 1, 4, value);
    pixel.at(0, 0, 3) = 0.25f;
    return pixel;
}

struct WeightCase {
    float narrowness;
    float inputGrey;
    double expectedWeight;
};

// The share of the change kept, measured on grey inputs (Rec.709 luma = grey level) with a change
// of 1: all of it at 0.414, about 0.03 % at 0.614 for a narrowness of 200, all of it everywhere
// for a narrowness of 0.
TEST(FreqSepMidtone, KeepsTheChangeByTheDistanceOfTheInputLumaFromMidGrey) {
    // The expected weights follow exp(-narrowness·(grey − 0.414)²). For 200 and 0.614: 200 × 0.2²
    // = 8, giving exp(-8) ≈ 3.4e-4. For 20 and 1.414: 20 × 1² = 20. Narrowness 0 gives exp(0) = 1
    // for any grey.
    const WeightCase cases[] = {
        {200.0f, 0.414f, 1.0},
        {200.0f, 0.614f, std::exp(-8.0)},
        {200.0f, 0.214f, std::exp(-8.0)},
        {20.0f, 0.614f, std::exp(-0.8)},
        {20.0f, 1.414f, std::exp(-20.0)},
        {0.0f, -1.5f, 1.0},
        {0.0f, 2.5f, 1.0},
    };
    for (const WeightCase& testCase : cases) {
        SCOPED_TRACE("narrowness " + std::to_string(testCase.narrowness) + ", grey " +
                     std::to_string(testCase.inputGrey));
        const HostImage input = greyPixel(testCase.inputGrey);
        // The change is exactly 1, so kept − input reads straight off as the weight.
        const HostImage changed = greyPixel(testCase.inputGrey + 1.0f);
        const HostImage kept = keepMidtones(input, changed, testCase.narrowness);
        for (int c = 0; c < 3; ++c) {
            const double weight = static_cast<double>(kept.at(0, 0, c)) - testCase.inputGrey;
            // The absolute 2e-6 covers the tiny weights such as exp(-20); the relative part covers
            // the weights near 1.
            EXPECT_NEAR(weight, testCase.expectedWeight, 2e-6 + 1e-5 * testCase.expectedWeight)
                << "channel " << c;
        }
        EXPECT_EQ(kept.at(0, 0, 3), 1.0f);
    }
    const HostImage grey = greyPixel(0.614f);
    const HostImage kept = keepMidtones(grey, greyPixel(1.614f), 200.0f);
    // exp(-8) of a change of 1 is about 0.0335 %, so the scaled value must lie within 0.005 of
    // 0.03.
    EXPECT_NEAR((kept.at(0, 0, 0) - 0.614f) * 100.0f, 0.03f, 0.005f) << "about 0.03 % of it";
}

// Hostile inputs and results against the double-precision definition.
TEST(FreqSepMidtone, FollowsTheDefinitionOnHostileValues) {
    for (float narrowness : {0.0f, 20.0f, 200.0f}) {
        SCOPED_TRACE("narrowness " + std::to_string(narrowness));
        const HostImage input = patternImage(31, 7, 4, 21u, true);
        const HostImage result = patternImage(31, 7, 4, 22u, true);
        const HostImage kept = keepMidtones(input, result, narrowness);
        for (int y = 0; y < input.height; ++y) {
            for (int x = 0; x < input.width; ++x) {
                const Rgb a{input.at(x, y, 0), input.at(x, y, 1), input.at(x, y, 2)};
                const Rgb b{result.at(x, y, 0), result.at(x, y, 1), result.at(x, y, 2)};
                const Rgb expected = referenceMidtone(a, b, narrowness);
                for (int c = 0; c < 3; ++c) {
                    // The bound grows with the magnitudes of input and result, so huge pattern
                    // values get a proportional slack.
                    const double tolerance = 1e-5 * (std::fabs(a[c]) + std::fabs(b[c])) + 1e-6;
                    ASSERT_TRUE(closeTo(kept.at(x, y, c), expected[c], tolerance))
                        << "pixel " << x << "," << y << " channel " << c;
                }
                ASSERT_EQ(kept.at(x, y, 3), 1.0f);
            }
        }
    }
}

} // namespace
