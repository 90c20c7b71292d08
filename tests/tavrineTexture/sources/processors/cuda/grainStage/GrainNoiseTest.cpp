/*
 * These tests check the grain's noise and softening stages against the double-precision model in
 * GrainReference. They verify worked values of the hash, the per-pixel noise for several field
 * shapes, the mean, variance and correlation of the raw noise, the repeatability of a frame's
 * draws, and the softened, resampled grain images. Each frame's twelve draws come from
 * drawGrainRandoms on a fresh CudaRenderContext. The noise and the softened images are then
 * compared, pixel by pixel, with the reference computed from the same draws.
 */
#include "GrainReference.h"
#include "GrainRuns.h"
#include "processors/cuda/RenderContextSizes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

using VOR::CudaRenderContext;
using VOR::drawGrainRandoms;
using VOR::GrainRandoms;
using VOR::ImageSize;

// Values of the hash checked by hand from its five steps.
TEST(GrainNoise, ReferenceHashMatchesWorkedValues) {
    // Every step shifts, adds or xors a word that is still 0, so 0 maps to 0.
    EXPECT_EQ(referenceJenkinsHash(0u), 0u);
    // 1 x 1025 = 1025; ^ (1025 >> 6 = 16) = 1041; x 9 = 9369; ^ (9369 >> 11 = 4) = 9373;
    // x 32769 = 307143837.
    EXPECT_EQ(referenceJenkinsHash(1u), 307143837u);
}

// Every call builds its own context, so two calls with the same seed word can be compared for
// equal draws.
GrainRandoms drawsOfFrame(std::uint32_t seedWord) {
    CudaRenderContext context;
    return drawGrainRandoms(context, seedWord);
}

struct NoiseSize {
    int width;
    int height;
};

// The sizes include a single pixel, a single column, a single row and odd shapes, so the row
// stride (the width) is exercised in each direction.
const NoiseSize kNoiseSizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 7}, {37, 33}};

TEST(GrainNoise, EveryPixelHashesTheFrameDrawsWithItsIndex) {
    const GrainRandoms randoms = drawsOfFrame(1234u);
    for (const NoiseSize& size : kNoiseSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::array<HostImage, 3> layers = grainFieldNoise(size.width, size.height, randoms);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                // The reference finds the pixel's index as y * width + x, so a wrong stride shows
                // up as a mismatch.
                const std::array<double, 6> expected =
                    referenceGrainNoise(randoms.values, x, y, size.width);
                for (int value = 0; value < 6; ++value) {
                    // The six values are spread over three layer images, two channels each: value
                    // / 2 picks the layer and value % 2 the channel.
                    const float actual = layers[value / 2].at(x, y, value % 2);
                    // The tolerance is relative, 2e-5 of the magnitude plus an absolute 2e-5. It
                    // covers float against double in the log, sqrt and cos of the Gaussian.
                    ASSERT_NEAR(actual, expected[value], 2e-5 * (1.0 + std::fabs(expected[value])))
                        << "pixel " << x << "," << y << " layer " << value / 2 + 1 << " channel "
                        << value % 2;
                }
            }
        }
    }
}

// Before the softening each of the six noise channels is standard normal, and no two of them go
// together: mean 0, variance 1 and correlations 0 within five standard errors.
TEST(GrainNoise, IsStandardNormalAndUncorrelatedBeforeSoftening) {
    // 128 x 128 = 16384 samples. The standard error of the mean is 1/128, so the bound is 5/128 ≈
    // 0.039. For the variance it is sqrt(2/16384) ≈ 0.011, so the bound is about 0.055.
    constexpr int kSide = 128;
    const double count = kSide * kSide;
    // The seed words include 0 and the largest 32-bit value, the two ends of the range.
    for (const std::uint32_t seedWord : {0u, 7u, 4294967295u}) {
        SCOPED_TRACE("seed word " + std::to_string(seedWord));
        const std::array<HostImage, 3> layers =
            grainFieldNoise(kSide, kSide, drawsOfFrame(seedWord));
        std::vector<std::vector<double>> channels(6);
        for (int value = 0; value < 6; ++value) {
            for (int y = 0; y < kSide; ++y) {
                for (int x = 0; x < kSide; ++x) {
                    channels[value].push_back(layers[value / 2].at(x, y, value % 2));
                }
            }
        }
        std::vector<double> means(6);
        for (int value = 0; value < 6; ++value) {
            double sum = 0.0;
            double squares = 0.0;
            for (const double v : channels[value]) {
                ASSERT_TRUE(std::isfinite(v));
                sum += v;
                squares += v * v;
            }
            means[value] = sum / count;
            // This is the population variance, E[v²] - mean². It is used because the sample is
            // large.
            const double variance = squares / count - means[value] * means[value];
            EXPECT_NEAR(means[value], 0.0, 5.0 / std::sqrt(count)) << "channel " << value;
            EXPECT_NEAR(variance, 1.0, 5.0 * std::sqrt(2.0 / count)) << "channel " << value;
        }
        for (int a = 0; a < 6; ++a) {
            for (int b = a + 1; b < 6; ++b) {
                double product = 0.0;
                for (std::size_t i = 0; i < channels[a].size(); ++i) {
                    // For channels of unit variance the mean product of deviations approximates
                    // their correlation, so the mean's bound is reused.
                    product += (channels[a][i] - means[a]) * (channels[b][i] - means[b]);
                }
                EXPECT_NEAR(product / count, 0.0, 5.0 / std::sqrt(count))
                    << "channels " << a << " and " << b;
            }
        }
    }
}

TEST(GrainNoise, AnotherFrameGivesAnotherField) {
    const std::array<HostImage, 3> first = grainFieldNoise(16, 16, drawsOfFrame(10u));
    const std::array<HostImage, 3> again = grainFieldNoise(16, 16, drawsOfFrame(10u));
    const std::array<HostImage, 3> next = grainFieldNoise(16, 16, drawsOfFrame(11u));
    std::size_t equal = 0;
    for (int layer = 0; layer < 3; ++layer) {
        // The same seed word must give bit-identical fields, even from separate contexts.
        EXPECT_EQ(first[layer].values, again[layer].values) << "layer " << layer + 1;
        for (std::size_t i = 0; i < first[layer].values.size(); ++i) {
            equal += first[layer].values[i] == next[layer].values[i] ? 1 : 0;
        }
    }
    // The next frame must change every stored value, not just most of them.
    EXPECT_EQ(equal, 0u);
}

// Gaussian weights of the layer's sigma to max(1, ceil(3 sigma)) pixels, exactly normalised.
std::vector<double> referenceLayerWeights(double sigma) {
    // The weights are one-sided, indices 0 to radius, and the kernel uses them symmetrically. So
    // each off-centre weight counts twice in the total, and the separable 2D product sums to 1.
    // For sigma 0.5 the radius is max(1, ceil(1.5)) = 2 and the weights are 1, exp(-2) and exp(-8)
    // over a total of about 1.2714.
    const int radius = std::max(1, static_cast<int>(std::ceil(3.0 * sigma)));
    std::vector<double> weights(static_cast<std::size_t>(radius) + 1);
    double total = 0.0;
    for (int k = 0; k <= radius; ++k) {
        weights[k] = std::exp(-0.5 * k * k / (sigma * sigma));
        total += k == 0 ? weights[k] : 2.0 * weights[k];
    }
    for (double& weight : weights) {
        weight /= total;
    }
    return weights;
}

// The grain-size line a frame pixel reads: below scale 1 the one source line of its centre,
// from 1 up the line itself. The position is a float, worked out as the resampling's fast division
// does, by the reciprocal: where it lands on a whole line, the rounding decides the line.
int referenceSourceLine(int kept, float scale, int size) {
    if (scale >= 1.0f) {
        return kept;
    }
    const float position = (static_cast<float>(kept) + 0.5f) * (1.0f / scale) - 0.5f;
    return std::clamp(static_cast<int>(std::floor(position)), 0, size - 1);
}

struct SofteningCase {
    int width;
    int height;
    float size;
    float softness;
};

// Each kept pixel of a grain image is the layers' noise of the grain-size field softened by each
// layer's Gaussian, the field's edge repeated beyond it, at the line the resampling reads; from
// scale 1 up the kept part reaches past the last line a Lanczos tap reads.
TEST(GrainSoftening, KeepsTheSoftenedFieldWhereTheResamplingReads) {
    // The scales run from 0.3 to 4.0, and the softness from near 0 to 1. The shapes include a
    // single pixel, a single row and frames narrower than the taps.
    const SofteningCase cases[] = {
        {1, 1, 0.5f, 0.5f},    {9, 1, 0.7f, 1.0f},  {3, 7, 0.5f, 0.001f}, {20, 12, 0.3f, 1.0f},
        {20, 12, 1.22f, 0.5f}, {17, 9, 0.8f, 0.5f}, {40, 3, 4.0f, 1.0f}};
    const GrainRandoms randoms = drawsOfFrame(77u);
    for (const SofteningCase& testCase : cases) {
        SCOPED_TRACE(std::to_string(testCase.width) + "x" + std::to_string(testCase.height) +
                     " size " + std::to_string(testCase.size) + " softness " +
                     std::to_string(testCase.softness));
        VOR::MorvelaneModulesSettings settings = grainOnlySettings();
        settings.grain.size = testCase.size;
        settings.grain.spatialGlobalOffset = testCase.softness;
        const VOR::GrainModuleSettings& grain = settings.grain;
        // The field is the grain-size image that the noise is hashed over. Its width is the stride
        // the reference noise uses.
        const ImageSize field = grainImageSize(testCase.width, testCase.height, grain, 1.0f);
        const std::array<HostImage, 2> images =
            runGrainImages(testCase.width, testCase.height, randoms, settings);
        const double softness = grain.spatialGlobalOffset;
        // Each layer's sigma is its own blur times the shared softness.
        const std::vector<double> weights[3] = {referenceLayerWeights(grain.layerBlur1 * softness),
                                                referenceLayerWeights(grain.layerBlur2 * softness),
                                                referenceLayerWeights(grain.layerBlur3 * softness)};
        // Clamping reads repeat the field's edge pixel, in the same way the softening treats its
        // borders.
        const auto noise = [&](int x, int y, int value) {
            x = std::clamp(x, 0, field.width - 1);
            y = std::clamp(y, 0, field.height - 1);
            return referenceGrainNoise(randoms.values, x, y, field.width)[value];
        };
        for (int channel = 0; channel < 2; ++channel) {
            // Image 1 is the regular grain at the grain size. Image 2 is the large grain, whose
            // scale is also multiplied by the separation strength.
            const float scale = channel == 0 ? grain.size : grain.size * grain.separationStrength;
            const HostImage& image = images[channel];
            if (scale >= 1.0f) {
                // Frame pixel frame - 1 reads source position (frame - 0.5) / scale - 0.5, and the
                // last tap lies 3 lines past its floor. For width 40 at scale 4: floor(9.375) + 3
                // = 12, so at least 13 columns must be kept, or the whole field if it is smaller.
                const auto lastTap = [scale](int frame) {
                    return static_cast<int>(std::floor((frame - 0.5) / scale - 0.5)) + 3;
                };
                EXPECT_GE(image.width, std::min(field.width, lastTap(testCase.width) + 1));
                EXPECT_GE(image.height, std::min(field.height, lastTap(testCase.height) + 1));
            } else {
                // Below scale 1 the kept image has one pixel per frame pixel, each holding the
                // line its centre reads.
                EXPECT_EQ(image.width, testCase.width);
                EXPECT_EQ(image.height, testCase.height);
            }
            for (int j = 0; j < image.height; ++j) {
                for (int i = 0; i < image.width; ++i) {
                    const int x = referenceSourceLine(i, scale, field.width);
                    const int y = referenceSourceLine(j, scale, field.height);
                    for (int layer = 0; layer < 3; ++layer) {
                        const std::vector<double>& w = weights[layer];
                        const int radius = static_cast<int>(w.size()) - 1;
                        double expected = 0.0;
                        for (int dy = -radius; dy <= radius; ++dy) {
                            for (int dx = -radius; dx <= radius; ++dx) {
                                // The 2D Gaussian is the product of the two one-sided weights,
                                // read at |dx| and |dy|.
                                expected += w[std::abs(dx)] * w[std::abs(dy)] *
                                            noise(x + dx, y + dy, 2 * layer + channel);
                            }
                        }
                        ASSERT_NEAR(image.at(i, j, layer), expected,
                                    5e-5 * (1.0 + std::fabs(expected)))
                            << "image " << channel + 1 << " pixel " << i << "," << j << " layer "
                            << layer + 1;
                    }
                    // The fourth channel of every grain image holds 1.
                    ASSERT_EQ(image.at(i, j, 3), 1.0f);
                }
            }
        }
    }
}

} // namespace
