/*
 * Checks the runtime's texture fetches against a host model of CUDA's point and linear filtering,
 * computed in double. Each parameterised case fills an image with hostile values on the host and
 * uploads it as a TestImage. It fetches the image at a fixed set of points through the
 * sampleTexture kernel for its channel count, then compares all four channels with referenceFetch;
 * channels past the texture's count must come back as zero. Further tests pin down exact texel
 * centres, the 8-bit weight steps and NaN coordinates, and check that a launch on an arbitrary
 * texture handle fails, in a fresh process.
 */
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <random>
#include <vector>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

// Host copy of the texels, channels interleaved and rows stored one after another; at() clamps
// both coordinates to the edge, so any out-of-range index reads the nearest border texel.
struct HostImage {
    int width;
    int height;
    int channels;
    std::vector<float> texels;

    float at(int x, int y, int c) const {
        x = std::min(std::max(x, 0), width - 1);
        y = std::min(std::max(y, 0), height - 1);
        // For width 5 and 4 channels, (x 1, y 2, c 3) is element (2 * 5 + 1) * 4 + 3 = 47.
        return texels[(static_cast<std::size_t>(y) * width + x) * channels + c];
    }
};

// Values a filter must carry through: negative, above one, huge, tiny, infinite and NaN.
HostImage hostileImage(int width, int height, int channels) {
    // Eleven values, including a subnormal and both infinities, so that filtering sums meet every
    // kind of float.
    const float hostile[] = {-1.5f, 0.0f, 2.0f, 1e30f, -3e-39f, inf, 0.25f, nan, -inf, 0.75f, 7.0f};
    HostImage image{width, height, channels, {}};
    image.texels.resize(static_cast<std::size_t>(width) * height * channels);
    for (std::size_t i = 0; i < image.texels.size(); ++i) {
        // The index (i * 7 + i / 3) mod 11 keeps neighbouring texels different: i = 2 gives 14 mod
        // 11 = 3, which is 1e30.
        image.texels[i] = hostile[(i * 7 + i / 3) % std::size(hostile)];
    }
    return image;
}

// CUDA's documented fetch, in double: the coordinate is taken to texels in single precision as
// the GPU does, xB = x * N - 0.5, the weight is frac(xB) held with 8 fractional bits, and texel
// indices clamp to the edge. Texels of zero weight take no part.
double referenceFetch(const HostImage& image, int channel, float x, float y,
                      cudaTextureFilterMode filter) {
    // The scale to texels is done in float, as on the GPU; only the half-texel shift and the
    // weights are done in double.
    const float u = x * static_cast<float>(image.width);
    const float v = y * static_cast<float>(image.height);
    // Bounding the position to [-2, 1e9] before the cast keeps infinities and huge values from
    // overflowing int; at() then clamps to the edge. A NaN passes std::min unchanged and std::max
    // then returns -2, so it reads texel 0.
    const auto index = [](float position) {
        return static_cast<int>(std::max(-2.0f, std::min(position, 1e9f)));
    };
    if (filter == cudaFilterModePoint) {
        return image.at(index(std::floor(u)), index(std::floor(v)), channel);
    }
    // Beyond an edge every position reads the edge texel, so far positions are brought near.
    const double xB =
        std::clamp(static_cast<double>(u) - 0.5, -1.0, static_cast<double>(image.width));
    const double yB =
        std::clamp(static_cast<double>(v) - 0.5, -1.0, static_cast<double>(image.height));
    const double left = std::floor(xB);
    const double top = std::floor(yB);
    // Rounds the fraction to a multiple of 1/256: a fraction of 0.1 gives 25.6, which rounds to
    // 26/256. A fraction above 255.5/256 rounds to 1, which moves all of the weight onto texel i +
    // 1.
    const double alpha = std::round((xB - left) * 256.0) / 256.0;
    const double beta = std::round((yB - top) * 256.0) / 256.0;
    const int i = static_cast<int>(left);
    const int j = static_cast<int>(top);
    // Weights in the order left-top, right-top, left-bottom, right-bottom, matching xs and ys.
    const double weights[4] = {(1 - alpha) * (1 - beta), alpha * (1 - beta), (1 - alpha) * beta,
                               alpha * beta};
    const int xs[4] = {i, i + 1, i, i + 1};
    const int ys[4] = {j, j, j + 1, j + 1};
    double sum = 0.0;
    for (int k = 0; k < 4; ++k) {
        // Skipping zero weights keeps 0 * inf or 0 * NaN in a neighbour from turning the sum into
        // NaN, so a texel centre returns its texel exactly.
        if (weights[k] != 0.0) {
            sum += weights[k] * image.at(xs[k], ys[k], channel);
        }
    }
    return sum;
}

// Uploads the coordinates, queues the kernel for the channel count on the legacy stream and
// expects no launch error. Any count other than 1 or 2 uses the float4 kernel.
std::vector<float4> fetch(const TestImage& texture, int channels,
                          const std::vector<float2>& coords) {
    DeviceBuffer<float2> deviceCoords(coords.size());
    deviceCoords.upload(coords);
    DeviceBuffer<float4> out(coords.size());
    const int count = static_cast<int>(coords.size());
    EXPECT_EQ(launchError([&] {
                  if (channels == 1) {
                      launchSampleTexture1(texture.texture(), deviceCoords.get(), out.get(), count,
                                           nullptr);
                  } else if (channels == 2) {
                      launchSampleTexture2(texture.texture(), deviceCoords.get(), out.get(), count,
                                           nullptr);
                  } else {
                      launchSampleTexture4(texture.texture(), deviceCoords.get(), out.get(), count,
                                           nullptr);
                  }
              }),
              cudaSuccess);
    return out.download();
}

// channel must lie in 0 to 3.
float channelOf(const float4& value, int channel) {
    const float channels[4] = {value.x, value.y, value.z, value.w};
    return channels[channel];
}

// A NaN expectation only needs a NaN back, and an infinity must match exactly, sign included.
// Finite values may differ by 1e-6 relative, or absolute below magnitude 1: an expected 1e30
// allows 1e24.
void expectMatchesReference(float got, double expected, const std::string& where) {
    if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got)) << where << " got " << got;
    } else if (std::isinf(expected)) {
        EXPECT_EQ(got, static_cast<float>(expected)) << where;
    } else {
        EXPECT_NEAR(got, expected, 1e-6 * std::max(1.0, std::fabs(expected))) << where;
    }
}

struct FetchCase {
    int width;
    int height;
    int channels;
    cudaTextureFilterMode filter;
};

void PrintTo(const FetchCase& c, std::ostream* out) {
    *out << c.width << "x" << c.height << "x" << c.channels
         << (c.filter == cudaFilterModeLinear ? "Linear" : "Point");
}

// Pixel centres, points between them, and points outside the image near and far.
std::vector<float2> samplePoints(int width, int height) {
    // Steps of about a ninth of each side: 127 / 9 = 14 gives columns 0, 14, ..., 126, so ten
    // centres per row.
    std::vector<float2> points;
    const int stepX = std::max(1, width / 9);
    const int stepY = std::max(1, height / 9);
    for (int y = 0; y < height; y += stepY) {
        for (int x = 0; x < width; x += stepX) {
            points.push_back(make_float2((x + 0.5f) / width, (y + 0.5f) / height));
        }
    }
    // A fixed seed keeps every run on the same points. "inside" covers the image and "around"
    // reaches up to 0.6 past each edge.
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> inside(0.0f, 1.0f);
    std::uniform_real_distribution<float> around(-0.6f, 1.6f);
    for (int i = 0; i < 200; ++i) {
        points.push_back(make_float2(inside(random), inside(random)));
        points.push_back(make_float2(around(random), around(random)));
    }
    // Huge and infinite coordinates on each axis, plus the exact edges -0.0 and 1.0.
    for (const float far : {-1e30f, 1e30f, -inf, inf, -0.0f, 1.0f}) {
        points.push_back(make_float2(far, 0.5f));
        points.push_back(make_float2(0.5f, far));
    }
    return points;
}

class TextureFetch : public ::testing::TestWithParam<FetchCase> {};

TEST_P(TextureFetch, MatchesCudasDocumentedFilter) {
    const FetchCase c = GetParam();
    const HostImage image = hostileImage(c.width, c.height, c.channels);
    const TestImage texture(c.width, c.height, c.channels, c.filter, image.texels);
    const std::vector<float2> points = samplePoints(c.width, c.height);
    const std::vector<float4> fetched = fetch(texture, c.channels, points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (int channel = 0; channel < 4; ++channel) {
            const std::string where = "point (" + std::to_string(points[i].x) + ", " +
                                      std::to_string(points[i].y) + ") channel " +
                                      std::to_string(channel);
            // Channels beyond the texture's count are widened with zeros, so zero is expected
            // there.
            const double expected =
                channel < c.channels
                    ? referenceFetch(image, channel, points[i].x, points[i].y, c.filter)
                    : 0.0;
            expectMatchesReference(channelOf(fetched[i], channel), expected, where);
        }
    }
}

// Cases cover a single texel, images one texel wide or high, odd sizes, and sides that are not
// powers of two, under both filters.
INSTANTIATE_TEST_SUITE_P(SizesAndFormats, TextureFetch,
                         ::testing::Values(FetchCase{1, 1, 4, cudaFilterModeLinear},
                                           FetchCase{1, 5, 4, cudaFilterModeLinear},
                                           FetchCase{5, 1, 2, cudaFilterModeLinear},
                                           FetchCase{3, 7, 1, cudaFilterModeLinear},
                                           FetchCase{127, 129, 4, cudaFilterModeLinear},
                                           FetchCase{3, 7, 4, cudaFilterModePoint},
                                           FetchCase{127, 129, 1, cudaFilterModePoint}));

// A centre gives its texel exactly, whatever its neighbours hold.
TEST(TextureFetchAtCentres, ReturnsTheTexelItself) {
    // Nine by four RGBA, built from the hostile values so that infinite and NaN neighbours are
    // present.
    const HostImage image = hostileImage(9, 4, 4);
    const TestImage texture(9, 4, 4, cudaFilterModeLinear, image.texels);
    std::vector<float2> centres;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
            centres.push_back(make_float2((x + 0.5f) / 9.0f, (y + 0.5f) / 4.0f));
        }
    }
    const std::vector<float4> fetched = fetch(texture, 4, centres);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 9; ++x) {
            for (int c = 0; c < 4; ++c) {
                const float expected = image.at(x, y, c);
                const float got = channelOf(fetched[y * 9 + x], c);
                // NaN never compares equal, so a NaN texel only needs a NaN back.
                if (std::isnan(expected)) {
                    EXPECT_TRUE(std::isnan(got));
                } else {
                    EXPECT_EQ(got, expected) << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// Between texels valued 0 and 1 the result is the weight itself, in steps of 1/256 as on a GPU:
// a weight of 0.1 comes back as 26/256, and within 1/512 of either texel the fetch reads it alone.
TEST(TextureFetchWeights, AreHeldWithEightFractionalBits) {
    // Two texels, 0 and 1. The coordinate (0.5 + w) / 2 gives xB = 2x - 0.5 = w, so the result is
    // the quantised weight itself: 0.3 * 256 = 76.8 rounds to 77/256, and 0.9981 * 256 = 255.51
    // rounds to 256, giving 1.
    const TestImage texture(2, 1, 1, cudaFilterModeLinear, {0.0f, 1.0f});
    const float weights[] = {0.1f, 0.2f, 0.3f, 0.5f, 0.999f, 0.0019f, 0.0021f, 0.9981f, 0.9979f};
    const float expected[] = {26.0f / 256, 51.0f / 256, 77.0f / 256, 0.5f,        1.0f,
                              0.0f,        1.0f / 256,  1.0f,        255.0f / 256};
    std::vector<float2> points;
    for (const float weight : weights) {
        points.push_back(make_float2((0.5f + weight) / 2.0f, 0.5f));
    }
    const std::vector<float4> fetched = fetch(texture, 1, points);
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(fetched[i].x, expected[i]) << "weight " << weights[i];
    }
}

// The host model is not used here. With y 0.25, v - 0.5 = 0 is the centre of row 0, and a NaN x
// reads column 0, which holds 1. With x 0.5, u - 0.5 = 1 is the centre of column 1, and a NaN y
// reads row 0, which holds 2.
TEST(TextureFetchCoordinates, NanReadsInsideTheImage) {
    const TestImage texture(3, 2, 1, cudaFilterModeLinear, {1, 2, 3, 4, 5, 6});
    const std::vector<float4> fetched =
        fetch(texture, 1, {make_float2(nan, 0.25f), make_float2(0.5f, nan)});
    EXPECT_EQ(fetched[0].x, 1.0f);
    EXPECT_EQ(fetched[1].x, 2.0f);
}

TEST(TextureFetchFaults, UnknownTextureFailsTheLaunch) {
    // The expected text has both calls reporting cudaErrorIllegalAddress: the failure appears at
    // the synchronisation and is still returned by cudaGetLastError after it.
    expectInFreshProcess(
        [] {
            DeviceBuffer<float2> coords(1);
            coords.upload({make_float2(0.5f, 0.5f)});
            DeviceBuffer<float4> out(1);
            launchSampleTexture4(0x7654321ull, coords.get(), out.get(), 1, nullptr);
            report("synchronize", cudaDeviceSynchronize());
            report("last", cudaGetLastError());
        },
        "synchronize=cudaErrorIllegalAddress last=cudaErrorIllegalAddress");
}

} // namespace
