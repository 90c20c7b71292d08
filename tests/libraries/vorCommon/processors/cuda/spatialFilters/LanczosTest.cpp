#include "GpuTestImages.h"
#include "HostileSizes.h"

#include "vorCommon/processors/cuda/CudaHelperStruct_LanczosFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

HostImage rescale(const HostImage& pixels, float scale) {
    CudaHelperStruct_LanczosFilter filter(nullptr, pixels.width, pixels.height, 4, scale);
    filter.init();
    CudaHelperStruct_TexSurf image(pixels.width, pixels.height, nullptr, 4);
    uploadImage(image, pixels);
    filter.apply(image);
    const HostImage result = downloadImage(image);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    image.release();
    filter.release();
    return result;
}

double refSinc(double t) {
    return t == 0.0 ? 1.0 : std::sin(M_PI * t) / (M_PI * t);
}

double refLanczos(double t) {
    return std::fabs(t) < 3.0 ? refSinc(t) * refSinc(t / 3.0) : 0.0;
}

// Lanczos-3 at source position (u, v) in pixel units, normalised, edges clamped.
double refLanczosSample(const HostImage& image, double u, double v, int channel) {
    const int x0 = static_cast<int>(std::floor(u));
    const int y0 = static_cast<int>(std::floor(v));
    double sum = 0.0;
    double total = 0.0;
    for (int j = -3; j <= 3; ++j) {
        for (int i = -3; i <= 3; ++i) {
            const double weight = refLanczos(i - (u - x0)) * refLanczos(j - (v - y0));
            const int x = std::clamp(x0 + i, 0, image.width - 1);
            const int y = std::clamp(y0 + j, 0, image.height - 1);
            sum += weight * image.at(x, y, channel);
            total += weight;
        }
    }
    return sum / total;
}

// Scale 1 weighs every neighbour of a pixel centre by exactly 0: any image, NaN and infinities
// included, comes back unchanged.
TEST(LanczosFilter, ScaleOneLeavesAnyImageUnchanged) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage pixels = patternImage(size.width, size.height, 4, 21, true);
        const HostImage result = rescale(pixels, 1.0f);
        for (std::size_t i = 0; i < pixels.values.size(); ++i) {
            ASSERT_TRUE(sameValue(result.values[i], pixels.values[i]))
                << "value " << i << ": " << result.values[i] << " != " << pixels.values[i];
        }
    }
}

// Scale 2 enlarges the top-left quarter: target pixel (x, y) is centred on source position
// (x / 2 - 0.25, y / 2 - 0.25), taps off the image reading the edge.
TEST(LanczosFilter, ScaleTwoEnlargesTheTopLeftQuarter) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage pixels = patternImage(size.width, size.height, 4, 22, false);
        const HostImage result = rescale(pixels, 2.0f);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                for (int c = 0; c < 4; ++c) {
                    const double expected =
                        refLanczosSample(pixels, x / 2.0 - 0.25, y / 2.0 - 0.25, c);
                    ASSERT_NEAR(result.at(x, y, c), expected, 2e-5)
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

TEST(LanczosFilter, KeepsAnOpaqueAlphaOpaque) {
    HostImage pixels = patternImage(40, 30, 4, 23, false);
    for (std::size_t i = 3; i < pixels.values.size(); i += 4) {
        pixels.values[i] = 1.0f;
    }
    for (float scale : {1.0f, 1.7f, 2.0f, 0.5f, 0.3f}) {
        const HostImage result = rescale(pixels, scale);
        for (std::size_t i = 3; i < result.values.size(); i += 4) {
            ASSERT_NEAR(result.values[i], 1.0f, 1e-6) << "scale " << scale << " value " << i;
        }
    }
}

// Below 1 the support has no width: target pixel (x, y) is exactly source pixel (2x, 2y) at
// scale 0.5, and beyond the shrunken image the clamped edge repeats.
TEST(LanczosFilter, ScaleHalfPicksEverySecondPixelUnfiltered) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage pixels = patternImage(size.width, size.height, 4, 24, true);
        const HostImage result = rescale(pixels, 0.5f);
        for (int y = 0; y < size.height; ++y) {
            for (int x = 0; x < size.width; ++x) {
                const int sourceX = std::min(2 * x, size.width - 1);
                const int sourceY = std::min(2 * y, size.height - 1);
                for (int c = 0; c < 4; ++c) {
                    ASSERT_TRUE(sameValue(result.at(x, y, c), pixels.at(sourceX, sourceY, c)))
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// A scale of 0, a negative or a NaN scale puts every source position off the image: every
// pixel reads the nearest corner, and the launch stays within the image.
TEST(LanczosFilter, BrokenScalesReadTheNearestCorner) {
    const HostImage pixels = patternImage(9, 5, 4, 25, false);
    const struct {
        float scale;
        int cornerX;
        int cornerY;
    } cases[] = {{0.0f, 8, 4},
                 {1e-30f, 8, 4},
                 {-1.0f, 0, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0, 0}};
    for (const auto& c : cases) {
        const HostImage result = rescale(pixels, c.scale);
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 9; ++x) {
                for (int channel = 0; channel < 4; ++channel) {
                    ASSERT_EQ(result.at(x, y, channel), pixels.at(c.cornerX, c.cornerY, channel))
                        << "scale " << c.scale << " pixel " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
