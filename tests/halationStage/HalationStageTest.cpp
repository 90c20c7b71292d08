#include "Comparisons.h"
#include "GpuTestImages.h"
#include "HalationReference.h"
#include "HalationStageRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// ACEScct values below 0 and above the linear cap, with an alpha that the stage must not carry.
HostImage hostileFrame(int width, int height, unsigned seed) {
    HostImage frame = patternImage(width, height, 4, seed, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            frame.at(x, y, 3) = (x + y) % 2 == 0 ? 0.5f : -2.0f;
        }
    }
    return frame;
}

HostImage uniformFrame(int width, int height, float value) {
    return HostImage(width, height, 4, value);
}

HostImage linearOf(const HostImage& frame) {
    HostImage linear = frame;
    for (std::size_t i = 0; i < linear.values.size(); ++i) {
        if (i % 4 != 3) {
            linear.values[i] = static_cast<float>(referenceAcescctToLin(frame.values[i]));
        }
    }
    return linear;
}

// The ACEScct value of linear 0: what shows where there is no glow.
const double kBlackCct = referenceLinToAcescct(0.0);

// What the round trip through linear values may change of an ACEScct value.
double roundTripTolerance(double value) {
    return 2e-6 + 2e-6 * std::fabs(value);
}

// A uniform frame's blur is itself up to float rounding, which the glow alone shows, through
// the steep ACEScct toe, in proportion to the frame's linear level.
double blurRoundingTolerance(double linear) {
    return 10.5402377416545 * 1e-6 * std::fabs(linear);
}

struct PassCase {
    const char* what;
    std::function<void(VOR::HalationModuleSettings&)> change;
    std::function<HostImage(int, int)> frame;
};

// Without a glow the frame passes through, but for its round trip through linear values, and the
// glow alone shows black; alpha is 1 either way. A blend of 0, a highlight separation of 0 or a
// black tint give no glow anywhere; nor does a uniform frame, whose blur is itself.
TEST(HalationStage, PassesTheFrameThroughWithoutAGlow) {
    const auto hostile = [](int width, int height) { return hostileFrame(width, height, 41u); };
    const PassCase cases[] = {
        {"blend 0", [](auto& h) { h.blend = 0.0f; }, hostile},
        {"highlight separation 0", [](auto& h) { h.highlightSeparation = 0.0f; }, hostile},
        {"brightness 0", [](auto& h) { h.deltaBrightness = 0.0f; }, hostile},
        {"uniform mid-grey", [](auto&) {},
         [](int width, int height) { return uniformFrame(width, height, 0.41f); }},
        {"uniform below black", [](auto&) {},
         [](int width, int height) { return uniformFrame(width, height, -0.3f); }},
        {"uniform bright, strong glow",
         [](auto& h) {
             h.highlightSeparation = 1.0f;
             h.deltaBrightness = 1.0f;
         },
         [](int width, int height) { return uniformFrame(width, height, 1.2f); }},
    };
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {3, 7}, {41, 27}};
    for (const PassCase& testCase : cases) {
        for (const auto& size : sizes) {
            for (bool glowAlone : {false, true}) {
                SCOPED_TRACE(std::string(testCase.what) + ", " + std::to_string(size[0]) + "x" +
                             std::to_string(size[1]) + (glowAlone ? ", glow alone" : ""));
                VOR::MorvelaneModulesSettings settings = halationSettings();
                testCase.change(settings.halation);
                settings.halation.showSelection = glowAlone;
                const HostImage frame = testCase.frame(size[0], size[1]);
                HalationStageRig rig(frame.width, frame.height, settings);
                const HostImage result = rig.run(frame, settings);
                for (int y = 0; y < frame.height; ++y) {
                    for (int x = 0; x < frame.width; ++x) {
                        for (int c = 0; c < 3; ++c) {
                            const double linear = referenceAcescctToLin(frame.at(x, y, c));
                            const double expected =
                                glowAlone ? kBlackCct : referenceLinToAcescct(linear);
                            const double tolerance =
                                roundTripTolerance(expected) +
                                (glowAlone ? blurRoundingTolerance(linear) : 0.0);
                            ASSERT_NEAR(result.at(x, y, c), expected, tolerance)
                                << "pixel " << x << "," << y << " channel " << c;
                        }
                        ASSERT_EQ(result.at(x, y, 3), 1.0f);
                    }
                }
            }
        }
    }
}

// The stage blurs the linear frame with the halation sigma and turns the frame and its blur into
// the result: checked against the definition with the blur made apart from the stage.
TEST(HalationStage, AddsTheGlowOfTheLinearFrameAndItsBlur) {
    for (bool glowAlone : {false, true}) {
        for (float spatialStrength : {0.4f, 3.0f, 5.0f}) {
            SCOPED_TRACE("spread " + std::to_string(spatialStrength) +
                         (glowAlone ? ", glow alone" : ""));
            VOR::MorvelaneModulesSettings settings = halationSettings();
            settings.halation.spatialStrength = spatialStrength;
            settings.halation.showSelection = glowAlone;
            settings.globalSettings.resolutionFactor = 1.5f;
            const HostImage frame = hostileFrame(37, 29, 43u);
            HalationStageRig rig(frame.width, frame.height, settings);
            const HostImage result = rig.run(frame, settings);
            const HostImage linear = linearOf(frame);
            const HostImage blurred = rig.blur(linear);
            for (int y = 0; y < frame.height; ++y) {
                for (int x = 0; x < frame.width; ++x) {
                    const HalationResult expected = referenceHalation(
                        rgbAt(linear, x, y), rgbAt(blurred, x, y), settings.halation);
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_TRUE(closeTo(result.at(x, y, c), expected.acescct[c],
                                            halationTolerance(expected, c, 1e-5)))
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

// "Show halation zone" shows the glow that the frame would otherwise get added.
TEST(HalationStage, ShowsTheGlowAlone) {
    VOR::MorvelaneModulesSettings settings = halationSettings();
    settings.halation.highlightSeparation = 0.8f;
    const HostImage frame = hostileFrame(23, 19, 44u);
    HalationStageRig rig(frame.width, frame.height, settings);
    const HostImage withGlow = rig.run(frame, settings);
    settings.halation.showSelection = true;
    const HostImage glow = rig.run(frame, settings);
    double largestGlow = 0.0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                const double linear = referenceAcescctToLin(frame.at(x, y, c));
                const double added = referenceAcescctToLin(withGlow.at(x, y, c)) - linear;
                const double alone = referenceAcescctToLin(glow.at(x, y, c));
                ASSERT_NEAR(added, alone, 2e-5 * (std::fabs(linear) + std::fabs(alone)) + 1e-6)
                    << "pixel " << x << "," << y << " channel " << c;
                largestGlow = std::fmax(largestGlow, std::fabs(alone));
            }
        }
    }
    EXPECT_GT(largestGlow, 0.1) << "the frame has a glow to show";
}

// The two ends of the hue offset's range give the same tint, unlike the middle.
TEST(HalationStage, GivesTheSameTintAtBothEndsOfTheHueRange) {
    const HostImage frame = hostileFrame(29, 21, 45u);
    const auto renderAtHue = [&frame](float deltaHue) {
        VOR::MorvelaneModulesSettings settings = halationSettings();
        settings.halation.deltaHue = deltaHue;
        settings.halation.showSelection = true;
        HalationStageRig rig(frame.width, frame.height, settings);
        return rig.run(frame, settings);
    };
    const HostImage low = renderAtHue(-1.0f);
    const HostImage high = renderAtHue(1.0f);
    const HostImage middle = renderAtHue(0.0f);
    double largestDifferenceFromMiddle = 0.0;
    for (std::size_t i = 0; i < low.values.size(); ++i) {
        ASSERT_NEAR(low.values[i], high.values[i], 1e-5 * std::fmax(1.0, std::fabs(high.values[i])))
            << "value " << i;
        largestDifferenceFromMiddle =
            std::fmax(largestDifferenceFromMiddle, std::fabs(low.values[i] - middle.values[i]));
    }
    EXPECT_GT(largestDifferenceFromMiddle, 0.01) << "the hue offset changes the tint";
}

// NaN, infinities, denormals and huge values run without a launch error on every size, and the
// result has alpha 1.
TEST(HalationStage, RunsOnNonFiniteFramesWithoutALaunchError) {
    const int sizes[][2] = {{1, 1}, {1, 7}, {7, 1}, {3, 7}, {41, 27}};
    for (const auto& size : sizes) {
        for (bool glowAlone : {false, true}) {
            SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]) +
                         (glowAlone ? ", glow alone" : ""));
            VOR::MorvelaneModulesSettings settings = halationSettings();
            settings.halation.showSelection = glowAlone;
            HalationStageRig rig(size[0], size[1], settings);
            const HostImage result =
                rig.run(patternImage(size[0], size[1], 4, 47u, true), settings);
            for (int y = 0; y < size[1]; ++y) {
                for (int x = 0; x < size[0]; ++x) {
                    ASSERT_EQ(result.at(x, y, 3), 1.0f) << "pixel " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
