#include "Comparisons.h"
#include "FreqSepReference.h"
#include "FreqSepStageRig.h"
#include "GpuTestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kLevels = 7;

struct Size {
    int width;
    int height;
};

const Size kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 7}, {37, 23}, {64, 48}};

std::string describe(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// ACEScct values below 0 and above 1, with an alpha that the stage must not carry.
HostImage hostileFrame(const Size& size, unsigned seed) {
    HostImage frame = patternImage(size.width, size.height, 4, seed, false);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            frame.at(x, y, 3) = (x + y) % 2 == 0 ? 0.25f : -3.0f;
        }
    }
    return frame;
}

std::vector<HostImage> levelsOf(const FreqSepStageRig& rig) {
    std::vector<HostImage> levels;
    for (int index = 0; index < kLevels; ++index) {
        levels.push_back(rig.level(index));
    }
    return levels;
}

// The size of the values the splits and the rebuild add and subtract at one pixel and channel.
double levelMagnitude(const std::vector<HostImage>& levels, int x, int y, int c) {
    double magnitude = 0.0;
    for (const HostImage& level : levels) {
        magnitude += std::fabs(level.at(x, y, c));
    }
    return magnitude;
}

// Every run of the stage, on one frame size after another, with the given settings.
void forEachSize(const VOR::MorvelaneModulesSettings& settings,
                 const std::function<void(const Size&, FreqSepStageRig&)>& check) {
    for (const Size& size : kSizes) {
        SCOPED_TRACE(describe(size));
        FreqSepStageRig rig(size.width, size.height, settings);
        check(size, rig);
    }
}

struct SplitCase {
    const char* what;
    float threshold;
    float resolutionFactor;
};

// The residual and the six bands add up to the input, but for the rounding of the six
// subtractions, whatever the blur sizes: small ones, the defaults, and large ones that the blur
// helper runs at reduced sizes.
TEST(FreqSepStage, SevenImagesSumToTheInput) {
    const SplitCase cases[] = {
        {"finest threshold", 0.5f, 1.0f},
        {"default threshold", 4.0f, 1.0f},
        {"coarsest threshold at twice the resolution", 8.0f, 2.0f},
    };
    for (const SplitCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        VOR::MorvelaneModulesSettings settings = equalizerSettings();
        settings.freqSep.threshold = testCase.threshold;
        settings.globalSettings.resolutionFactor = testCase.resolutionFactor;
        forEachSize(settings, [&](const Size& size, FreqSepStageRig& rig) {
            const HostImage input = hostileFrame(size, 5u);
            rig.run(input, settings);
            const std::vector<HostImage> levels = levelsOf(rig);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        double sum = 0.0;
                        for (const HostImage& level : levels) {
                            sum += level.at(x, y, c);
                        }
                        const double tolerance =
                            8.0 * FLT_EPSILON * levelMagnitude(levels, x, y, c);
                        ASSERT_NEAR(sum, input.at(x, y, c), tolerance)
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                }
            }
        });
    }
}

// With every gain 0 the rebuild is the input again: per channel, exactly the sum of the seven
// images (so the input but for the rounding of the sums); through the luma path, up to the
// three-decimal coefficients that bring the colour differences back, weighted by the luma blend.
TEST(FreqSepStage, RebuildsTheInputWithEveryGainZero) {
    for (float lumaBlend : {0.0f, 0.5f, 1.0f}) {
        SCOPED_TRACE("luma blend " + std::to_string(lumaBlend));
        VOR::MorvelaneModulesSettings settings = equalizerSettings();
        settings.freqSep.lumaBlend = lumaBlend;
        forEachSize(settings, [&](const Size& size, FreqSepStageRig& rig) {
            const HostImage input = hostileFrame(size, 6u);
            const HostImage output = rig.run(input, settings);
            const std::vector<HostImage> levels = levelsOf(rig);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    for (int c = 0; c < 3; ++c) {
                        const double magnitude = levelMagnitude(levels, x, y, c);
                        const double bandColours = levelMagnitude(levels, x, y, 0) +
                                                   levelMagnitude(levels, x, y, 1) +
                                                   levelMagnitude(levels, x, y, 2);
                        const double tolerance =
                            16.0 * FLT_EPSILON * magnitude + 1e-3 * lumaBlend * bandColours;
                        ASSERT_NEAR(output.at(x, y, c), input.at(x, y, c), tolerance)
                            << "pixel " << x << "," << y << " channel " << c;
                        if (lumaBlend == 0.0f) {
                            float sum = levels[0].at(x, y, c);
                            for (int band = 1; band < kLevels; ++band) {
                                sum += levels[band].at(x, y, c);
                            }
                            ASSERT_EQ(output.at(x, y, c), sum)
                                << "pixel " << x << "," << y << " channel " << c;
                        }
                    }
                    ASSERT_EQ(output.at(x, y, 3), 1.0f);
                }
            }
        });
    }
}

// Zone #1 (fine) to zone #6 (coarse).
using ZoneGains = std::array<float, 6>;

struct RebuildCase {
    const char* what;
    ZoneGains gains;
    float lumaBlend;
    bool toneSelection;
    float narrowness;
};

// Each zone's gain reaches its own band (zone #1 the finest), the bands are rebuilt on the
// residual in order, and the tone selection keeps the change around mid-grey of the input.
TEST(FreqSepStage, RebuildsEachBandWithItsZoneGain) {
    const RebuildCase cases[] = {
        {"zone #1", {1.5f, 0, 0, 0, 0, 0}, 0.3f, false, 0.0f},
        {"zone #2", {0, 1.0f, 0, 0, 0, 0}, 0.3f, false, 0.0f},
        {"zone #3", {0, 0, -1.0f, 0, 0, 0}, 0.3f, false, 0.0f},
        {"zone #4", {0, 0, 0, 0.8f, 0, 0}, 0.3f, false, 0.0f},
        {"zone #5", {0, 0, 0, 0, -2.0f, 0}, 0.3f, false, 0.0f},
        {"zone #6", {0, 0, 0, 0, 0, 2.0f}, 0.3f, false, 0.0f},
        {"every zone, per channel, tone selection",
         {2.0f, -0.5f, 0.7f, -1.0f, 1.2f, -1.5f},
         0.0f,
         true,
         20.0f},
        {"every zone, luma only, narrow tone selection",
         {-2.0f, 1.0f, 1.0f, 0.3f, 2.0f, 0.5f},
         1.0f,
         true,
         200.0f},
    };
    for (const RebuildCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        VOR::MorvelaneModulesSettings settings = equalizerSettings();
        VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
        freqSep.gain1_1 = testCase.gains[0];
        freqSep.gain1_2 = testCase.gains[1];
        freqSep.gain1_4 = testCase.gains[2];
        freqSep.gain1_8 = testCase.gains[3];
        freqSep.gain1_16 = testCase.gains[4];
        freqSep.gain1_32 = testCase.gains[5];
        freqSep.lumaBlend = testCase.lumaBlend;
        freqSep.toneSelectBool = testCase.toneSelection;
        freqSep.toneSelectVal = testCase.narrowness;
        forEachSize(settings, [&](const Size& size, FreqSepStageRig& rig) {
            const HostImage input = hostileFrame(size, 8u);
            const HostImage output = rig.run(input, settings);
            const std::vector<HostImage> levels = levelsOf(rig);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    Rgb expected = rgbAt(levels[0], x, y);
                    for (int band = 1; band < kLevels; ++band) {
                        expected =
                            referenceAddBand(rgbAt(levels[band], x, y), expected, band, freqSep);
                    }
                    if (testCase.toneSelection) {
                        expected =
                            referenceMidtone(rgbAt(input, x, y), expected, testCase.narrowness);
                    }
                    for (int c = 0; c < 3; ++c) {
                        const double tolerance =
                            3e-5 * (levelMagnitude(levels, x, y, c) + std::fabs(expected[c]));
                        ASSERT_TRUE(closeTo(output.at(x, y, c), expected[c], tolerance))
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                    ASSERT_EQ(output.at(x, y, 3), 1.0f);
                }
            }
        });
    }
}

// NaN, infinities, denormals and huge values spread through the blurs, but every size runs
// without a launch error, the band display included, and alpha stays 1.
TEST(FreqSepStage, RunsOnNonFiniteFramesWithoutALaunchError) {
    for (bool showBand : {false, true}) {
        SCOPED_TRACE(showBand ? "band display" : "rebuild");
        VOR::MorvelaneModulesSettings settings = equalizerSettings();
        settings.freqSep.toneSelectBool = true;
        settings.freqSep.showZone = showBand;
        settings.freqSep.showZoneInt = 4;
        forEachSize(settings, [&](const Size& size, FreqSepStageRig& rig) {
            const HostImage output =
                rig.run(patternImage(size.width, size.height, 4, 13u, true), settings);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    ASSERT_EQ(output.at(x, y, 3), 1.0f) << "pixel " << x << "," << y;
                }
            }
        });
    }
}

} // namespace
