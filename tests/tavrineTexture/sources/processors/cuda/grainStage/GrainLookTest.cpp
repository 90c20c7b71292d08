/*
 * These tests check how single grain settings change the rendered grain. Each one renders the same
 * source twice with the GrainRuns helpers, changing only the setting under test, and compares the
 * two results through the GrainStatistics measures (correlations, spreads between channels,
 * largest differences, variances). The result must move where the setting applies and stay put
 * where it doesn't. The tests share no state.
 */
#include "DeviceFrame.h"
#include "GrainRuns.h"
#include "GrainStatistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

// "dye coupler" 1 (no coupling) gives three independent noises; at its minimum each channel
// takes in the other two almost fully and the grain is grey.
TEST(GrainLook, DyeCouplerSetsHowMuchTheChannelsGoTogether) {
    VOR::MorvelaneModulesSettings settings = greyDisplaySettings();
    // A curated blend of 0 leaves the grain out of the tetrahedral colour mix, so only the
    // coupling acts on the channels.
    settings.grain.curatedBlend = 0.0f;
    // Coupling 0 adds nothing of the other two channels to each channel, so the three noises stay
    // independent.
    settings.grain.channelMix = 0.0f;
    const HostImage independent = grainOnGrey(settings);
    // Each of the three channel pairs is checked. The 0.1 bound on |correlation| leaves room for
    // sampling noise around a true value of 0.
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
        EXPECT_LT(std::fabs(correlation(channelOf(independent, a), channelOf(independent, b))), 0.1)
            << "channels " << a << " and " << b;
    }

    // With coupling d each channel becomes its own noise plus d times the other two, so r - g = (1
    // - d)(noiseR - noiseG). At d = 1 - 1e-5 the channels differ by about 1e-5 of the noise, well
    // inside the 1e-3 bound below.
    settings.grain.channelMix = 1.0f - 0.00001f;
    const HostImage coupled = grainOnGrey(settings);
    float largestGrain = 0.0f;
    float largestSpread = 0.0f;
    for (int y = 0; y < coupled.height; ++y) {
        for (int x = 0; x < coupled.width; ++x) {
            const float r = coupled.at(x, y, 0);
            const float g = coupled.at(x, y, 1);
            const float b = coupled.at(x, y, 2);
            // The channels are nearly equal here, so green alone measures how large the grain is.
            largestGrain = std::fmax(largestGrain, std::fabs(g));
            largestSpread = std::fmax(largestSpread, std::fmax(std::fabs(r - g), std::fabs(b - g)));
        }
    }
    // Without this check a render with no grain at all would pass the spread bound trivially.
    EXPECT_GT(largestGrain, 0.02f);
    EXPECT_LT(largestSpread, 1e-3f * largestGrain);
}

TEST(GrainLook, CuratedMixBlendZeroIgnoresTheColourMix) {
    const HostImage source = acescctFrame(20, 12);
    // Both settings start from the same strong grain. Only the six hue and saturation corners of
    // the advanced copy differ.
    VOR::MorvelaneModulesSettings curated = strongGrainSettings();
    VOR::MorvelaneModulesSettings advanced = strongGrainSettings();
    VOR::GrainModuleSettings& grain = advanced.grain;
    grain.tetraHueR = grain.tetraHueG = grain.tetraHueB = grain.tetraHueC = grain.tetraHueM =
        grain.tetraHueY = 0.0f;
    grain.tetraSatR = grain.tetraSatG = grain.tetraSatB = grain.tetraSatC = grain.tetraSatM =
        grain.tetraSatY = 1.0f;
    // This first check shows that the corner edits are visible at all, so the bit-equality below
    // isn't vacuous.
    EXPECT_GT(largestDifference(renderWithGrain(source, curated).working,
                                renderWithGrain(source, advanced).working),
              1e-3f)
        << "with blend 1 the mix matters";
    // At blend 0 the result is grain + 0 * (mix - grain), so the corners must not reach the output
    // in any bit.
    curated.grain.curatedBlend = 0.0f;
    advanced.grain.curatedBlend = 0.0f;
    EXPECT_TRUE(identicalBits(renderWithGrain(source, curated).working,
                              renderWithGrain(source, advanced).working));
}

// Saturation 0 leaves a grain with a* = b* = 0: the same offset in every channel.
TEST(GrainLook, SaturationZeroMakesTheGrainGrey) {
    VOR::MorvelaneModulesSettings settings = greyDisplaySettings();
    const HostImage coloured = grainOnGrey(settings);
    settings.grain.globalSat = 0.0f;
    const HostImage grey = grainOnGrey(settings);
    float colouredSpread = 0.0f;
    float greySpread = 0.0f;
    float greyGrain = 0.0f;
    for (int y = 0; y < grey.height; ++y) {
        for (int x = 0; x < grey.width; ++x) {
            // Red against blue is enough to prove the default grain is coloured.
            colouredSpread =
                std::fmax(colouredSpread, std::fabs(coloured.at(x, y, 0) - coloured.at(x, y, 2)));
            greySpread =
                std::fmax(greySpread, std::fmax(std::fabs(grey.at(x, y, 0) - grey.at(x, y, 1)),
                                                std::fabs(grey.at(x, y, 2) - grey.at(x, y, 1))));
            greyGrain = std::fmax(greyGrain, std::fabs(grey.at(x, y, 1)));
        }
    }
    EXPECT_GT(colouredSpread, 0.01f);
    EXPECT_GT(greyGrain, 0.01f);
    // With a* = b* = 0 the Lab round trip lands on the ACES white's chromaticity, which the AP1
    // matrix maps to equal channels. The 2e-5 bound only absorbs float rounding.
    EXPECT_LT(greySpread, 2e-5f);
}

// "grain softness" blurs the three noise layers: softer grain is smoother from pixel to pixel.
TEST(GrainLook, GrainSoftnessSmoothsTheGrain) {
    VOR::MorvelaneModulesSettings settings = greyDisplaySettings();
    // Blend 0 keeps the colour mix from mixing the layers, so each channel reflects its own
    // blurred noise.
    settings.grain.curatedBlend = 0.0f;
    // The softness scales each layer's blur sigma. At 0.001 the Gaussian's off-centre weights are
    // about exp(-500000), which is no blur at all.
    settings.grain.spatialGlobalOffset = 0.001f;
    const HostImage sharp = grainOnGrey(settings);
    settings.grain.spatialGlobalOffset = 1.0f;
    const HostImage soft = grainOnGrey(settings);
    for (int c = 0; c < 3; ++c) {
        // Blurring averages neighbouring noise. That raises the correlation with the next pixel
        // and lowers the variance, since averaged independent normals vary less.
        EXPECT_GT(neighbourCorrelation(soft, c), neighbourCorrelation(sharp, c) + 0.1)
            << "channel " << c;
        EXPECT_LT(variance(channelOf(soft, c)), 0.8 * variance(channelOf(sharp, c)))
            << "channel " << c;
    }
}

// Dark pixels take the grain enlarged by "low light grain size", bright pixels the regular grain.
TEST(GrainLook, LowLightGrainSizeChangesOnlyTheDarkGrain) {
    constexpr int kWidth = 24;
    constexpr int kHeight = 16;
    HostImage source(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // ACEScct 0.1 is below 0.2 x the pivot in linear light, 0.5 above 1.6 x the pivot.
            const float code = y < kHeight / 2 ? 0.1f : 0.5f;
            source.at(x, y, 0) = source.at(x, y, 1) = source.at(x, y, 2) = code;
            source.at(x, y, 3) = 1.0f;
        }
    }
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    // The separation strength multiplies the grain size only for the large grain image, which the
    // size blend weights toward the dark pixels.
    settings.grain.separationStrength = 1.0f;
    const HostImage regular = renderWithGrain(source, settings).working;
    settings.grain.separationStrength = 1.5f;
    const HostImage larger = renderWithGrain(source, settings).working;
    // The rows beside the border between the halves see its edge; they are left out.
    const HostImage darkRegular = croppedTo(regular, 0, 0, kWidth, kHeight / 2 - 1);
    const HostImage darkLarger = croppedTo(larger, 0, 0, kWidth, kHeight / 2 - 1);
    // Each crop is kHeight / 2 - 1 = 7 rows: rows 0 to 6 for dark and 9 to 15 for bright. Rows 7
    // and 8 sit next to the border.
    const HostImage brightRegular = croppedTo(regular, 0, kHeight / 2 + 1, kWidth, kHeight / 2 - 1);
    const HostImage brightLarger = croppedTo(larger, 0, kHeight / 2 + 1, kWidth, kHeight / 2 - 1);
    EXPECT_GT(largestDifference(darkRegular, darkLarger), 1e-3f);
    // The size blend is q = (luma / (2 pivot) - 0.1) / 0.7, which gives q = 1 at 1.6 x the pivot.
    // Its smoothstep is then exactly 1, so the large image has no weight in the bright half.
    EXPECT_LT(largestDifference(brightRegular, brightLarger), 1e-6f);
}

} // namespace
