// Highlights beyond the SDR range: a bright disc on 18 % grey. The glow is scattered light, so it
// never outshines the disc and stays close to the blurred light around it, however bright the
// disc; frames within 1.0 keep the glow of the unbounded expansion bit for bit.

#include "DeviceFrame.h"
#include "GpuTestImages.h"
#include "HalationProbes.h"
#include "HalationStageRig.h"

#include "processors/cuda/CudaHalationStage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

double acescctOf(double linear) {
    if (linear <= 0.0078125) {
        return 10.5402377416545 * linear + 0.0729055341958355;
    }
    return (std::log2(linear) + 9.72) / 17.52;
}

double linearOf(double acescct) {
    if (acescct <= 0.155251145) {
        return (acescct - 0.0729055341958355) / 10.5402377416545;
    }
    return std::pow(2.0, 17.52 * acescct - 9.72);
}

struct Look {
    const char* name;
    VOR::MorvelaneModulesSettings settings;
};

// The parameter defaults, and the factory preset "Strong Halation".
std::vector<Look> looks() {
    VOR::MorvelaneModulesSettings strong = halationSettings();
    strong.halation.spatialStrength = 3.5f;
    strong.halation.deltaBrightness = 0.8f;
    strong.halation.deltaSat = 0.85f;
    strong.halation.highlightSeparation = 0.7f;
    return {{"defaults", halationSettings()}, {"Strong Halation", strong}};
}

constexpr int kWidth = 120;
constexpr int kHeight = 96;
constexpr double kRadius = 24.0;

bool inDisc(int x, int y) {
    return std::hypot(x - kWidth / 2, y - kHeight / 2) <= kRadius;
}

HostImage discChart(double level, bool linear) {
    HostImage chart(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double value = inDisc(x, y) ? level : 0.18;
            for (int c = 0; c < 3; ++c) {
                chart.at(x, y, c) = static_cast<float>(linear ? value : acescctOf(value));
            }
            chart.at(x, y, 3) = 1.0f;
        }
    }
    return chart;
}

// The light of the disc within 1.0 may keep a glow of up to
// separation x (e^(blend x brightest tint x 0.82 - 1) - e^-1) beyond the blurred light:
// 0.2 at the defaults, 0.39 for "Strong Halation".
constexpr double kSdrGlowAllowance = 0.5;

TEST(HalationHighlights, NeverOutshineTheirSourceNorItsBlurredLight) {
    for (const Look& look : looks()) {
        for (const double level : {4.0, 31.0, 64.0, 1000.0}) {
            SCOPED_TRACE(std::string(look.name) + ", disc at " + std::to_string(level));
            HalationStageRig rig(kWidth, kHeight, look.settings);
            const HostImage result = rig.run(discChart(level, false), look.settings);
            const HostImage blurred = rig.blur(discChart(level, true));
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    if (inDisc(x, y)) {
                        continue;
                    }
                    for (int c = 0; c < 3; ++c) {
                        const double out = linearOf(result.at(x, y, c));
                        ASSERT_LT(out, level) << "pixel " << x << "," << y << " channel " << c;
                        ASSERT_LE(out, blurred.at(x, y, c) + kSdrGlowAllowance)
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

// A bright sky with darker specks, as in a textured highlight: no speck turns brighter than the
// sky around it.
TEST(HalationHighlights, LeaveNoSpeckBrighterThanTheSkyAroundIt) {
    constexpr double kSky = 31.0;
    constexpr double kSpeck = 20.0;
    HostImage sky(kWidth, kHeight, 4, 1.0f);
    HostImage linearSky(kWidth, kHeight, 4, 1.0f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double value = (x * 7 + y * 3) % 11 == 0 ? kSpeck : kSky;
            for (int c = 0; c < 3; ++c) {
                sky.at(x, y, c) = static_cast<float>(acescctOf(value));
                linearSky.at(x, y, c) = static_cast<float>(value);
            }
        }
    }
    for (const Look& look : looks()) {
        SCOPED_TRACE(look.name);
        HalationStageRig rig(kWidth, kHeight, look.settings);
        const HostImage result = rig.run(sky, look.settings);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                for (int c = 0; c < 3; ++c) {
                    ASSERT_LE(linearOf(result.at(x, y, c)), kSky * (1.0 + 1e-4))
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// Frames and blurs within 1.0 (out-of-gamut negatives included) at the defaults, the preset and
// the strongest tints of every hue: the bound never touches their glow.
TEST(HalationHighlights, LeaveTheGlowOfLightWithinOneBitForBit) {
    std::mt19937 generator(7u);
    std::uniform_real_distribution<float> frameValue(-0.25f, 1.0f);
    std::uniform_real_distribution<float> blurValue(0.0f, 1.0f);
    HostImage linear(64, 48, 4, 1.0f);
    HostImage blurred(64, 48, 4, 1.0f);
    for (int y = 0; y < linear.height; ++y) {
        for (int x = 0; x < linear.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                linear.at(x, y, c) = frameValue(generator);
                blurred.at(x, y, c) = blurValue(generator);
            }
        }
    }
    const float edges[][2] = {{0.0f, 1.0f}, {-0.25f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    for (int i = 0; i < 4; ++i) {
        for (int c = 0; c < 3; ++c) {
            linear.at(i, 0, c) = edges[i][0];
            blurred.at(i, 0, c) = edges[i][1];
        }
    }
    std::vector<Look> cases = looks();
    for (const float hue : {-0.9f, 0.0f, 0.3f, 0.7f}) {
        VOR::MorvelaneModulesSettings strongest = halationSettings();
        strongest.halation.deltaHue = hue;
        strongest.halation.deltaSat = strongest.halation.deltaBrightness = 1.0f;
        strongest.halation.highlightSeparation = 1.0f;
        cases.push_back({"strongest tint", strongest});
    }
    cases.back().settings.halation.showSelection = true;
    for (const Look& look : cases) {
        SCOPED_TRACE(std::string(look.name) + ", hue " +
                     std::to_string(look.settings.halation.deltaHue));
        EXPECT_TRUE(identicalBits(runHalationKernel(linear, blurred, look.settings),
                                  runUnboundedHalation(linear, blurred, look.settings.halation)));
    }
}

} // namespace
