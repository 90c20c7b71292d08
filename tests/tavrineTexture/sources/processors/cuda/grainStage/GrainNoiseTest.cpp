#include "GrainReference.h"
#include "GrainRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace {

// Values of the hash checked by hand from its five steps.
TEST(GrainNoise, ReferenceHashMatchesWorkedValues) {
    EXPECT_EQ(referenceJenkinsHash(0u), 0u);
    // 1 x 1025 = 1025; ^ (1025 >> 6 = 16) = 1041; x 9 = 9369; ^ (9369 >> 11 = 4) = 9373;
    // x 32769 = 307143837.
    EXPECT_EQ(referenceJenkinsHash(1u), 307143837u);
}

GrainRandoms drawsOfFrame(std::uint32_t seedWord) {
    CudaRenderContext context;
    return drawGrainRandoms(context, seedWord);
}

struct NoiseSize {
    int width;
    int height;
};

const NoiseSize kNoiseSizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 7}, {37, 33}};

TEST(GrainNoise, EveryPixelHashesTheFrameDrawsWithItsIndex) {
    const GrainRandoms randoms = drawsOfFrame(1234u);
    for (const NoiseSize& size : kNoiseSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::array<HostImage, 3> layers = runGrainInit(size.width, size.height, randoms);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const std::array<double, 6> expected =
                    referenceGrainNoise(randoms.values, x, y, size.width);
                for (int value = 0; value < 6; ++value) {
                    const float actual = layers[value / 2].at(x, y, value % 2);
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
    constexpr int kSide = 128;
    const double count = kSide * kSide;
    for (const std::uint32_t seedWord : {0u, 7u, 4294967295u}) {
        SCOPED_TRACE("seed word " + std::to_string(seedWord));
        const std::array<HostImage, 3> layers = runGrainInit(kSide, kSide, drawsOfFrame(seedWord));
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
            const double variance = squares / count - means[value] * means[value];
            EXPECT_NEAR(means[value], 0.0, 5.0 / std::sqrt(count)) << "channel " << value;
            EXPECT_NEAR(variance, 1.0, 5.0 * std::sqrt(2.0 / count)) << "channel " << value;
        }
        for (int a = 0; a < 6; ++a) {
            for (int b = a + 1; b < 6; ++b) {
                double product = 0.0;
                for (std::size_t i = 0; i < channels[a].size(); ++i) {
                    product += (channels[a][i] - means[a]) * (channels[b][i] - means[b]);
                }
                EXPECT_NEAR(product / count, 0.0, 5.0 / std::sqrt(count))
                    << "channels " << a << " and " << b;
            }
        }
    }
}

TEST(GrainNoise, AnotherFrameGivesAnotherField) {
    const std::array<HostImage, 3> first = runGrainInit(16, 16, drawsOfFrame(10u));
    const std::array<HostImage, 3> again = runGrainInit(16, 16, drawsOfFrame(10u));
    const std::array<HostImage, 3> next = runGrainInit(16, 16, drawsOfFrame(11u));
    std::size_t equal = 0;
    for (int layer = 0; layer < 3; ++layer) {
        EXPECT_EQ(first[layer].values, again[layer].values) << "layer " << layer + 1;
        for (std::size_t i = 0; i < first[layer].values.size(); ++i) {
            equal += first[layer].values[i] == next[layer].values[i] ? 1 : 0;
        }
    }
    EXPECT_EQ(equal, 0u);
}

TEST(GrainShuffle, RegroupsTheLayersByChannel) {
    for (const NoiseSize& size : kNoiseSizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        const std::array<HostImage, 3> layers = {patternImage(size.width, size.height, 2, 1, true),
                                                 patternImage(size.width, size.height, 2, 2, true),
                                                 patternImage(size.width, size.height, 2, 3, true)};
        const std::array<HostImage, 2> images = runGrainShuffle(layers);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                for (int image = 0; image < 2; ++image) {
                    for (int layer = 0; layer < 3; ++layer) {
                        EXPECT_TRUE(
                            sameValue(images[image].at(x, y, layer), layers[layer].at(x, y, image)))
                            << "pixel " << x << "," << y << " image " << image + 1 << " layer "
                            << layer + 1;
                    }
                    EXPECT_EQ(images[image].at(x, y, 3), 1.0f);
                }
            }
        }
    }
}

} // namespace
