#include "GaussianReference.h"
#include "GpuTestImages.h"

#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Blurs pixels with a helper made for their size; in place, as the one- and two-channel callers
// do, or from an input image into an output image.
HostImage blur(const HostImage& pixels, float sigma, bool inPlace = false) {
    CudaHelperStruct_GaussianFilter filter(nullptr, pixels.width, pixels.height, pixels.channels,
                                           sigma);
    filter.init();
    CudaHelperStruct_TexSurf input(pixels.width, pixels.height, nullptr, pixels.channels);
    uploadImage(input, pixels);
    HostImage result;
    if (inPlace) {
        filter.apply(input);
        result = downloadImage(input);
    } else {
        CudaHelperStruct_TexSurf output(pixels.width, pixels.height, nullptr, pixels.channels);
        filter.apply(input, output);
        result = downloadImage(output);
        output.release();
    }
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    input.release();
    filter.release();
    return result;
}

struct Size {
    int width;
    int height;
};

std::string describe(const Size& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

class ConstantImage : public ::testing::TestWithParam<float> {};

// Every mode normalises by the weights it used, so a constant stays constant up to the last
// column and row, for every channel count; a four-channel result has alpha 1.
TEST_P(ConstantImage, StaysConstantEverywhere) {
    const float sigma = GetParam();
    const Size sizes[] = {{1, 1}, {1, 37}, {37, 1}, {3, 7}, {65, 33}, {127, 129}};
    const float value = -0.37f;
    for (const Size& size : sizes) {
        for (int channels : {1, 2, 4}) {
            SCOPED_TRACE(describe(size) + " with " + std::to_string(channels) + " channels");
            HostImage constant(size.width, size.height, channels, value);
            if (channels == 4) {
                for (int i = 3; i < static_cast<int>(constant.values.size()); i += 4) {
                    constant.values[i] = 1.0f;
                }
            }
            const HostImage blurred = blur(constant, sigma, channels != 4);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    for (int c = 0; c < channels; ++c) {
                        const float expected = c == 3 ? 1.0f : value;
                        ASSERT_NEAR(blurred.at(x, y, c), expected, 2e-6)
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, ConstantImage,
                         ::testing::Values(0.3f, 0.9f, 1.0f, 5.0f, 19.9f, 25.0f, 45.0f, 100.0f,
                                           3000.0f));

// Smooth waves, optionally per-pixel noise and a bright box with hard edges, with values below 0
// and above 1.
HostImage testScene(int width, int height, int channels, double noise, bool box = true) {
    HostImage scene = patternImage(width, height, channels, 5, false);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                const double wave = 0.6 * std::sin(0.041 * x + c) * std::cos(0.027 * y - c) +
                                    0.3 * std::sin(0.13 * (x + y));
                const bool inBox =
                    box && x > width / 3 && x < width / 2 && y > height / 4 && y < 2 * height / 3;
                const double detail = noise * (scene.at(x, y, c) - 0.5) / 2.5;
                scene.at(x, y, c) = static_cast<float>(0.4 + wave + (inBox ? 1.2 : 0.0) + detail);
            }
        }
    }
    return scene;
}

struct ReferenceCase {
    float sigma;
    bool detailed;
    double tolerance;
};

void PrintTo(const ReferenceCase& c, std::ostream* os) {
    *os << "sigma " << c.sigma << (c.detailed ? " with noise and hard edges" : " smooth");
}

class BlurAgainstReference : public ::testing::TestWithParam<ReferenceCase> {};

// Away from the edges the helper matches a double-precision Gaussian of the same sigma and
// radius: to float precision at full size; at the reduced sizes of sigma 20 and more within the
// linear interpolation of the up steps on smooth images, and within a few percent of a 1.2 step
// on noisy images, since the down steps keep one pixel in four (or sixteen, or sixty-four)
// without a prefilter.
TEST_P(BlurAgainstReference, MatchesAwayFromTheEdges) {
    const ReferenceCase& c = GetParam();
    const int radius = static_cast<int>(std::ceil(3.0 * c.sigma));
    // Even sizes: an odd size stretches the reduced grid by w / (w - 1) (the decimation samples
    // between pixels), which shifts the result by up to a pixel across the image.
    const int width = 2 * radius + 48;
    const int height = 2 * radius + 32;
    const HostImage scene = testScene(width, height, 4, c.detailed ? 1.0 : 0.0, c.detailed);
    const HostImage blurred = blur(scene, c.sigma);
    const std::vector<double> weights = referenceWeights(c.sigma, radius);

    double worst = 0.0;
    for (int y = radius; y < height - radius; y += 11) {
        for (int x = radius; x < width - radius; x += 13) {
            for (int channel = 0; channel < 3; ++channel) {
                const double expected = referenceBlurredPixel(scene, x, y, channel, weights);
                worst = std::max(worst, std::fabs(blurred.at(x, y, channel) - expected));
            }
        }
    }
    EXPECT_LE(worst, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Sigmas, BlurAgainstReference,
    ::testing::Values(ReferenceCase{0.5f, true, 2e-6}, ReferenceCase{5.0f, true, 2e-6},
                      ReferenceCase{30.0f, false, 1e-3}, ReferenceCase{30.0f, true, 4e-2},
                      ReferenceCase{100.0f, false, 5e-5}, ReferenceCase{100.0f, true, 4e-2}));

// One- and two-channel images blur in place as the matching channels of a four-channel
// image.
TEST(GaussianBlur, EveryChannelCountGivesTheSameBlur) {
    for (float sigma : {0.6f, 4.0f, 33.0f}) {
        SCOPED_TRACE("sigma " + std::to_string(sigma));
        const HostImage rgba = testScene(61, 45, 4, 1.0);
        HostImage one(61, 45, 1);
        HostImage two(61, 45, 2);
        for (int y = 0; y < 45; ++y) {
            for (int x = 0; x < 61; ++x) {
                one.at(x, y, 0) = rgba.at(x, y, 0);
                two.at(x, y, 0) = rgba.at(x, y, 1);
                two.at(x, y, 1) = rgba.at(x, y, 2);
            }
        }
        const HostImage blurredRgba = blur(rgba, sigma);
        const HostImage blurredOne = blur(one, sigma, true);
        const HostImage blurredTwo = blur(two, sigma, true);
        // Within float rounding of a tap sum: GPU arithmetic may fuse the multiply-adds of each
        // instance differently.
        const auto near = [](float actual, float expected) {
            return std::fabs(actual - expected) <= 2e-6f * std::max(1.0f, std::fabs(expected));
        };
        for (int y = 0; y < 45; ++y) {
            for (int x = 0; x < 61; ++x) {
                ASSERT_TRUE(near(blurredOne.at(x, y, 0), blurredRgba.at(x, y, 0)));
                ASSERT_TRUE(near(blurredTwo.at(x, y, 0), blurredRgba.at(x, y, 1)));
                ASSERT_TRUE(near(blurredTwo.at(x, y, 1), blurredRgba.at(x, y, 2)));
            }
        }
    }
}

TEST(GaussianBlur, InPlaceGivesTheSameAsIntoAnotherImage) {
    const HostImage scene = testScene(40, 30, 4, 1.0);
    for (float sigma : {0.4f, 7.0f, 90.0f}) {
        EXPECT_EQ(blur(scene, sigma, true).values, blur(scene, sigma, false).values) << sigma;
    }
}

// The up step writes 2 x floor(w/2) columns and 2 x floor(h/2) rows: at half size an odd last
// column and row keep the copied input.
TEST(GaussianBlur, HalfSizeLeavesTheOddLastColumnAndRowUnblurred) {
    const HostImage scene = testScene(65, 33, 4, 1.0);
    const HostImage blurred = blur(scene, 25.0f);
    for (int y = 0; y < 33; ++y) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(blurred.at(64, y, c), scene.at(64, y, c)) << "row " << y;
        }
    }
    for (int x = 0; x < 65; ++x) {
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(blurred.at(x, 32, c), scene.at(x, 32, c)) << "column " << x;
        }
    }
    EXPECT_NE(blurred.at(63, 31, 0), scene.at(63, 31, 0));

    const HostImage even = testScene(64, 32, 4, 1.0);
    const HostImage evenBlurred = blur(even, 25.0f);
    EXPECT_NE(evenBlurred.at(63, 10, 0), even.at(63, 10, 0));
    EXPECT_NE(evenBlurred.at(10, 31, 0), even.at(10, 31, 0));
}

// One level down the left-over column of the half image keeps its decimated value, which the
// last up step spreads over the last two full-size columns.
TEST(GaussianBlur, QuarterSizeKeepsTheDecimatedValueOfAnOddHalfColumn) {
    const HostImage scene = testScene(66, 66, 4, 1.0);
    const HostImage blurred = blur(scene, 50.0f);
    for (int k = 0; k < 32; ++k) {
        for (int c = 0; c < 3; ++c) {
            ASSERT_EQ(blurred.at(64, 2 * k, c), scene.at(64, 2 * k, c)) << "row " << 2 * k;
            ASSERT_EQ(blurred.at(65, 2 * k, c), scene.at(64, 2 * k, c)) << "row " << 2 * k;
        }
    }
}

// Sigmas whose radius passes 1024 close each side at the edge with the rest of the Gaussian's
// mass: where the radius reaches past both edges, the result is an edge-replicated Gaussian of
// unlimited reach. A one-pixel-high line stays at full size.
TEST(GaussianBlur, TailsReplicateTheEdgeBeyondTheFirstTile) {
    const int length = 1100;
    const float sigma = 400.0f;
    for (bool alongRows : {true, false}) {
        SCOPED_TRACE(alongRows ? "row" : "column");
        HostImage line(alongRows ? length : 1, alongRows ? 1 : length, 1);
        for (int i = 0; i < length; ++i) {
            line.values[i] = static_cast<float>(std::sin(i * 0.02) + (i > 800 ? 2.0 : -0.5));
        }
        const HostImage blurred = blur(line, sigma, true);

        const int reach = 6 * static_cast<int>(sigma);
        std::vector<double> weights(reach + 1);
        for (int d = 0; d <= reach; ++d) {
            weights[d] = std::exp(-0.5 * d * d / (static_cast<double>(sigma) * sigma));
        }
        for (int x = 0; x < length; x += 37) {
            double sum = 0.0;
            double total = 0.0;
            for (int d = -reach; d <= reach; ++d) {
                const int source = std::clamp(x + d, 0, length - 1);
                sum += weights[std::abs(d)] * line.values[source];
                total += weights[std::abs(d)];
            }
            EXPECT_NEAR(blurred.values[x], sum / total, 1e-3) << "pixel " << x;
        }
    }
}

// Without its weight table (an allocation that failed) the helper blurs with the analytic
// passes at the same sigma instead of reading a missing table.
TEST(GaussianBlur, AMissingWeightTableFallsBackToTheAnalyticPasses) {
    const HostImage scene = testScene(50, 40, 4, 1.0);
    const HostImage expected = blur(scene, 0.6f);

    CudaHelperStruct_GaussianFilter filter(nullptr, 50, 40, 4, 0.6f);
    filter.init();
    ASSERT_TRUE(filter.discrete);
    // The table's upload is queued; as on a GPU, it must land before the table is taken away.
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    cudaFree(filter.weightsDevice);
    filter.weightsDevice = nullptr;
    CudaHelperStruct_TexSurf image(50, 40, nullptr, 4);
    uploadImage(image, scene);
    filter.apply(image);
    const HostImage blurred = downloadImage(image);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    for (std::size_t i = 0; i < blurred.values.size(); ++i) {
        ASSERT_NEAR(blurred.values[i], expected.values[i], 2e-6) << "value " << i;
    }
    image.release();
    filter.release();
}

// Sigma 0 lies outside the helper's range, but may reach it from a setting of 0: the table
// (1, 0, ...) leaves the image as it is instead of filling it with NaN.
TEST(GaussianBlur, ASigmaOfZeroLeavesTheImageUnchanged) {
    const HostImage scene = testScene(33, 21, 2, 1.0);
    const HostImage blurred = blur(scene, 0.0f, true);
    EXPECT_EQ(blurred.values, scene.values);
}

// Hostile values stay where the Gaussian's reach puts them; the rest of the image is untouched
// by them.
TEST(GaussianBlur, ANaNOnlyReachesPixelsWithinTheRadius) {
    HostImage scene = testScene(80, 20, 1, 0.0);
    scene.at(40, 10, 0) = std::nanf("");
    const HostImage blurred = blur(scene, 2.0f, true);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 80; ++x) {
            const bool reached = std::abs(x - 40) <= 6 && std::abs(y - 10) <= 6;
            EXPECT_EQ(std::isnan(blurred.at(x, y, 0)), reached) << x << "," << y;
        }
    }
}

} // namespace
