#include "DiffusionReference.h"
#include "DiffusionStageRig.h"
#include "GpuTestImages.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

struct Size {
    int width;
    int height;
};

const Size kHostileSizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 7}, {34, 18}};

std::string describe(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// An ACEScct value after its way to linear and back, which caps it at linear 65504; NaN and
// infinities as the conversions leave them.
double roundTrip(float code) {
    if (std::isnan(code)) {
        return code;
    }
    return referenceLinToAcescct(referenceAcescctToLin(code));
}

bool nearRoundTrip(float actual, float input, double relative) {
    const double expected = roundTrip(input);
    if (std::isnan(expected) || std::isinf(expected)) {
        return sameValue(actual, static_cast<float>(expected));
    }
    return std::fabs(actual - expected) <= relative * (1.0 + std::fabs(expected));
}

HostImage runStage(const HostImage& frame, const VOR::MorvelaneModulesSettings& settings) {
    DiffusionStageRig rig(frame.width, frame.height, settings);
    return rig.run(frame, settings);
}

void expectUnitAlpha(const HostImage& image) {
    for (int i = 3; i < static_cast<int>(image.values.size()); i += 4) {
        ASSERT_EQ(image.values[i], 1.0f) << "pixel " << i / 4;
    }
}

// Strength 0 blends none of the glow in, whatever the blurs of a hostile frame hold: every
// channel is its input after the conversion to linear and back, NaN and infinities included.
TEST(DiffusionStage, StrengthZeroGivesBackTheInput) {
    const VOR::MorvelaneModulesSettings settings = diffusionSettings(5.0f, 2.0f, 2.0f, 0.0f);
    for (const Size& size : kHostileSizes) {
        SCOPED_TRACE(describe(size));
        const HostImage frame = patternImage(size.width, size.height, 4, 11, true);
        const HostImage out = runStage(frame, settings);
        for (std::size_t i = 0; i < frame.values.size(); ++i) {
            if (i % 4 != 3) {
                ASSERT_TRUE(nearRoundTrip(out.values[i], frame.values[i], 2e-6))
                    << "value " << i << ": " << frame.values[i] << " gave " << out.values[i];
            }
        }
        expectUnitAlpha(out);
    }
}

// Every blur and every mix of a uniform frame is the frame itself, also where the wide blurs
// work at a reduced size or cannot on a frame that small.
TEST(DiffusionStage, UniformFrameComesOutUnchanged) {
    const VOR::MorvelaneModulesSettings settingsList[] = {
        diffusionSettings(5.0f, 2.0f, 2.0f, 1.0f), diffusionSettings(0.3f, 4.0f, 1.4f, 1.0f),
        diffusionSettings(20.0f, 1.2f, 3.0f, 0.5f)};
    const float levels[] = {-0.05f, 0.0729f, 0.41f, 1.1f, 1.6f};
    for (const VOR::MorvelaneModulesSettings& settings : settingsList) {
        for (const Size& size : kHostileSizes) {
            DiffusionStageRig rig(size.width, size.height, settings);
            for (float level : levels) {
                SCOPED_TRACE(describe(size) + " at " + std::to_string(level) + " radius " +
                             std::to_string(settings.diffusion.radius));
                HostImage frame(size.width, size.height, 4, level);
                const HostImage out = rig.run(frame, settings);
                for (std::size_t i = 0; i < frame.values.size(); i += 4) {
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_TRUE(nearRoundTrip(out.values[i + c], level, 2e-6))
                            << out.values[i + c];
                    }
                }
                expectUnitAlpha(out);
            }
        }
    }
}

// Without the enhancements the result is a + strength (max(L6, a) - a): no channel goes below its
// input. NaN and infinities in a frame spread through the blurs; near them the merges ignore a
// NaN and an infinitely dark level, so a finite channel stays finite and unlowered and a NaN
// stays NaN without spreading, though the glow there is lost.
TEST(DiffusionStage, NoChannelIsEverLowered) {
    const VOR::MorvelaneModulesSettings settingsList[] = {
        diffusionSettings(5.0f, 2.0f, 2.0f, 1.0f), diffusionSettings(0.3f, 1.2f, 3.0f, 1.0f),
        diffusionSettings(20.0f, 4.0f, 1.4f, 0.6f), diffusionSettings(2.0f, 2.0f, 2.0f, 0.25f)};
    const Size sizes[] = {{1, 1}, {3, 7}, {17, 12}, {40, 24}};
    for (const VOR::MorvelaneModulesSettings& settings : settingsList) {
        for (const Size& size : sizes) {
            for (bool withSpecials : {false, true}) {
                SCOPED_TRACE(describe(size) + " radius " +
                             std::to_string(settings.diffusion.radius) +
                             (withSpecials ? " with NaN and infinities" : ""));
                const HostImage frame = patternImage(size.width, size.height, 4, 23, withSpecials);
                const HostImage out = runStage(frame, settings);
                int raised = 0;
                for (std::size_t i = 0; i < frame.values.size(); ++i) {
                    if (i % 4 == 3) {
                        continue;
                    }
                    const float input = frame.values[i];
                    const float actual = out.values[i];
                    if (std::isnan(input)) {
                        ASSERT_TRUE(std::isnan(actual)) << "value " << i;
                        continue;
                    }
                    ASSERT_FALSE(std::isnan(actual)) << "value " << i << " from " << input;
                    const double floor = roundTrip(input);
                    ASSERT_GE(actual, floor - 2e-6 * (1.0 + std::fabs(floor)))
                        << "value " << i << " from " << input;
                    raised += actual > floor + 1e-3 ? 1 : 0;
                }
                if (!withSpecials && size.width * size.height > 1) {
                    EXPECT_GT(raised, static_cast<int>(frame.values.size()) / 20)
                        << "the glow raised too little";
                }
            }
        }
    }
}

// ACEScct: a dim textured base, highlights up to past the linear cap, and a patch of negative
// light; the alpha is junk that must not reach the result.
HostImage diffusionScene(int width, int height) {
    const HostImage noise = patternImage(width, height, 4, 7, false);
    HostImage scene(width, height, 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                float value =
                    static_cast<float>(0.35 + 0.1 * std::sin(0.3 * x + c) * std::cos(0.2 * y - c) +
                                       0.02 * noise.at(x, y, c));
                if ((x * 7 + y * 13) % 41 == 0) {
                    value = 1.0f + 0.3f * static_cast<float>(c);
                }
                if (x < width / 5 && y < height / 4) {
                    value = 0.02f;
                }
                scene.at(x, y, c) = value;
            }
            scene.at(x, y, 3) = noise.at(x, y, 3);
        }
    }
    return scene;
}

// ACEScct to linear without the cap, to read a result back.
double decodeResult(float code) {
    if (code <= 0.155251141552511) {
        return (code - 0.0729055341958355) / 10.5402377416545;
    }
    return std::exp2(17.52 * code - 9.72);
}

LinearFrame linearOf(const HostImage& frame) {
    LinearFrame linear(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                linear.at(x, y)[c] = referenceAcescctToLin(frame.at(x, y, c));
            }
        }
    }
    return linear;
}

// Largest difference allowed, linear, of the result relative to the pixel's largest channel (the
// enhancements can mix a channel of tens of thousands into a small one).
using Tolerance = double;

// Full-size blurs (the discrete table below sigma 1, the analytic passes above) match to float
// precision. Sigmas from 20 on work at 1/2, 1/4 or 1/8 of the size: their input is the level
// before, already blurred by at least a quarter of their sigma, so keeping one pixel in 2, 4 or 8
// loses little inside the frame; at the right and bottom edges the blur clamps at the last pixel
// kept, up to 7 pixels early, which on a frame 64 pixels wide moves the widest levels by a few
// percent there.
constexpr Tolerance kFullSize = 5e-6;
constexpr Tolerance kReducedSizes = 1e-2;
constexpr Tolerance kFarBeyondTheFrame = 5e-2;
constexpr Tolerance kEnhanced = 3e-5;

const EnhanceSettings kStrongEnhancements{4.0, 1.6, -70.0};
const EnhanceSettings kSaturatedAndWarm{2.5, 2.0, 30.0};

struct CascadeCase {
    const char* what;
    Size size;
    CascadeSettings cascade;
    // Null with the enhancements off.
    const EnhanceSettings* enhancements;
    Tolerance tolerance;
};

void PrintTo(const CascadeCase& c, std::ostream* os) {
    *os << c.what;
}

const CascadeCase kCascadeCases[] = {
    {"every blur at full size", {23, 17}, {0.6, 1.3, 1.7, 1.0, 0.7}, nullptr, kFullSize},
    {"a resolution factor", {21, 19}, {0.8, 1.4, 2.5, 1.5, 1.0}, nullptr, kFullSize},
    {"halo", {64, 48}, {3.0, 2.0, 1.4, 1.0, 1.0}, nullptr, kReducedSizes},
    {"flare", {64, 40}, {1.5, 4.0, 1.4, 1.0, 0.8}, nullptr, kFarBeyondTheFrame},
    {"enhanced", {23, 17}, {0.6, 1.3, 1.7, 1.0, 0.7}, &kStrongEnhancements, kEnhanced},
    {"enhanced, none blended in",
     {23, 17},
     {0.6, 1.3, 1.7, 1.0, 0.0},
     &kSaturatedAndWarm,
     kEnhanced},
};

class DiffusionCascade : public ::testing::TestWithParam<CascadeCase> {};

// The sigma of each level as the render context sets it, and the radius the blur truncates at:
// three sigmas of its working size, the full size or the 1/2, 1/4, 1/8 below.
std::array<int, 7> truncationRadii(const CascadeSettings& s) {
    std::array<int, 7> radii{};
    for (int level = 0; level < 7; ++level) {
        const float sigma = static_cast<float>(s.radius) *
                            std::pow(static_cast<float>(s.sigmaRatio), static_cast<float>(level)) *
                            static_cast<float>(s.resolutionFactor);
        const int factor = sigma < 20.0f ? 1 : sigma < 40.0f ? 2 : sigma < 80.0f ? 4 : 8;
        const float working = sigma / static_cast<float>(factor);
        radii[level] = std::max(1, static_cast<int>(std::ceil(3.0f * working))) * factor;
    }
    return radii;
}

TEST_P(DiffusionCascade, MatchesTheFormulasWithPlainGaussians) {
    const CascadeCase& c = GetParam();
    const CascadeSettings& s = c.cascade;
    VOR::MorvelaneModulesSettings settings =
        diffusionSettings(static_cast<float>(s.radius), static_cast<float>(s.sigmaRatio),
                          static_cast<float>(s.weightRatio), static_cast<float>(s.strength));
    settings.globalSettings.resolutionFactor = static_cast<float>(s.resolutionFactor);
    if (c.enhancements != nullptr) {
        settings.diffusion.enhanceEnabled = true;
        settings.diffusion.highlightSeparation =
            static_cast<float>(c.enhancements->highlightSeparation);
        settings.diffusion.saturationBoost = static_cast<float>(c.enhancements->saturationBoost);
        settings.diffusion.colorTemp = static_cast<float>(c.enhancements->colorTemp);
    }

    const HostImage frame = diffusionScene(c.size.width, c.size.height);
    LogCapture log;
    DiffusionStageRig rig(c.size.width, c.size.height, settings);
    cudaError_t launchError = cudaSuccess;
    const HostImage out = rig.run(frame, settings, &launchError);
    EXPECT_EQ(launchError, cudaSuccess);
    EXPECT_EQ(log.newText(), "");

    const LinearFrame input = linearOf(frame);
    const CascadeResult expected = referenceCascade(input, s, truncationRadii(s));
    double worstResult = 0.0;
    for (int y = 0; y < c.size.height; ++y) {
        for (int x = 0; x < c.size.width; ++x) {
            const Rgb a = input.at(x, y);
            const Rgb diffused =
                c.enhancements != nullptr
                    ? referenceEnhance(a, expected.diffused.at(x, y), *c.enhancements)
                    : expected.diffused.at(x, y);
            const double pixelScale =
                1e-3 +
                std::max({std::fabs(diffused[0]), std::fabs(diffused[1]), std::fabs(diffused[2])});
            for (int ch = 0; ch < 3; ++ch) {
                worstResult =
                    std::max(worstResult,
                             std::fabs(decodeResult(out.at(x, y, ch)) - diffused[ch]) / pixelScale);
            }
        }
    }
    EXPECT_LE(worstResult, c.tolerance);
    expectUnitAlpha(out);
}

INSTANTIATE_TEST_SUITE_P(Levels, DiffusionCascade, ::testing::ValuesIn(kCascadeCases));

} // namespace
