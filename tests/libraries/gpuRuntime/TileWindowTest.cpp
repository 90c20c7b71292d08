/*
 * Tests the staging of image lines into shared-memory tiles by comparing the kernels' sums and
 * samples with host values from linePixel, which repeats the edge pixel past each end of a line.
 * Row cases walk along image rows and column cases along columns; lineLength and lineCount swap
 * width and height to match, and outputs are indexed line * lineLength + position. Parameterised
 * shapes cover a single pixel, lines of several segments, halos wider than a block and small
 * blocks. Further tests check long runs of stages, bit-exact agreement with tex2D, fresh sampling
 * after an upload, and three faults, each run in a fresh process.
 */
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// Written to the output before the launch, so any pixel that block (0, 0) wrote would show.
constexpr float sentinel = -12345.0f;

struct TileCase {
    const char* what;
    int width;
    int height;
    TileAxis axis;
    unsigned blockSize;
    int halo;
};

void PrintTo(const TileCase& c, std::ostream* out) {
    *out << c.what;
}

// Along rows a line is width pixels long and there are height lines; along columns the two swap.
int lineLength(const TileCase& c) {
    return c.axis == TileAxis::Row ? c.width : c.height;
}
int lineCount(const TileCase& c) {
    return c.axis == TileAxis::Row ? c.height : c.width;
}

std::vector<float> rampedTexels(int width, int height) {
    std::vector<float> texels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // Values are (i * 37 mod 101 - 50) / 8, eighths within [-6.25, 6.25], so floats hold them
        // and small sums of them exactly; i = 3 gives (10 - 50) / 8 = -5.
        texels[i] = static_cast<float>(static_cast<int>(i * 37 % 101) - 50) * 0.125f;
    }
    return texels;
}

// The pixel at `position` along `line`, the edge repeating beyond the ends.
float linePixel(const std::vector<float>& texels, const TileCase& c, int line, int position) {
    // Texels are stored row after row with stride width; in a column line, `line` is x and the
    // position is y.
    const int clamped = std::min(std::max(position, 0), lineLength(c) - 1);
    return c.axis == TileAxis::Row ? texels[static_cast<std::size_t>(line) * c.width + clamped]
                                   : texels[static_cast<std::size_t>(clamped) * c.width + line];
}

// Every launch goes to the legacy stream.
TileLaunch tileLaunch(const TestImage& image, const TileCase& c, std::size_t sharedBytes) {
    return TileLaunch{image.texture(), c.width, c.height,    c.axis,
                      c.blockSize,     c.halo,  sharedBytes, nullptr};
}

class TileWindowSum : public ::testing::TestWithParam<TileCase> {};

// Block (0, 0) leaves at once while the other blocks stage two tiles each and read neighbours
// across their segment's ends.
TEST_P(TileWindowSum, MatchesTheImageAroundEachPixel) {
    const TileCase c = GetParam();
    const std::vector<float> texels = rampedTexels(c.width, c.height);
    const TestImage image(c.width, c.height, 1, cudaFilterModeLinear, texels);
    const std::size_t count = static_cast<std::size_t>(lineLength(c)) * lineCount(c);
    DeviceBuffer<float> out(count);
    out.upload(std::vector<float>(count, sentinel));
    ASSERT_EQ(launchError([&] {
                  // Each of the two stagings covers blockSize + halo pixels, so that many floats
                  // of shared memory suffice.
                  launchTileWeightedSum(
                      tileLaunch(image, c, (c.blockSize + c.halo) * sizeof(float)), out.get());
              }),
              cudaSuccess);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const std::vector<float> sums = out.download();

    for (int line = 0; line < lineCount(c); ++line) {
        for (int p = 0; p < lineLength(c); ++p) {
            const float got = sums[static_cast<std::size_t>(line) * lineLength(c) + p];
            if (line == 0 && p < static_cast<int>(c.blockSize)) {
                ASSERT_EQ(got, sentinel) << "block (0, 0) ran, pixel " << p;
                continue;
            }
            double expected = 0.0;
            // Weights run from 1 at p - halo to 2 * halo + 1 at p + halo; with halo 1 that is p -
            // 1 times 1, p times 2 and p + 1 times 3. A tolerance of 1e-4 relative allows for the
            // GPU summing in float.
            for (int k = -c.halo; k <= c.halo; ++k) {
                expected +=
                    (k + c.halo + 1) * static_cast<double>(linePixel(texels, c, line, p + k));
            }
            ASSERT_NEAR(got, expected, 1e-4 * std::max(1.0, std::fabs(expected)))
                << "line " << line << " pixel " << p;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TileWindowSum,
    ::testing::Values(TileCase{"OnePixel", 1, 1, TileAxis::Row, 1024, 3},
                      TileCase{"OnePixelWideRows", 1, 9, TileAxis::Row, 1024, 2},
                      TileCase{"RowsOfThreeSegments", 2500, 3, TileAxis::Row, 1024, 60},
                      TileCase{"ColumnsOfThreeSegments", 5, 2100, TileAxis::Column, 1024, 5},
                      TileCase{"HaloWiderThanTheBlock", 7, 3, TileAxis::Column, 64, 70},
                      TileCase{"SmallBlocksOddRows", 33, 2, TileAxis::Row, 32, 1}));

// Far more tiles per block than a kernel usually stages, each shared by the block's threads.
TEST(TileWindowStages, EveryTileOfALongRunIsTheImageAtItsSpan) {
    // With no halo and blocks of 32 on rows of 70, there are three segments per row. The 48 stages
    // reach up to p + 47, so most sums run well past the line's end into the repeated edge pixel.
    const TileCase c{"SlidingRows", 70, 3, TileAxis::Row, 32, 0};
    constexpr int stages = 48;
    const std::vector<float> texels = rampedTexels(c.width, c.height);
    const TestImage image(c.width, c.height, 1, cudaFilterModeLinear, texels);
    const std::size_t count = static_cast<std::size_t>(lineLength(c)) * lineCount(c);
    DeviceBuffer<float> out(count);
    ASSERT_EQ(launchError([&] {
                  launchTileSlidingSum(tileLaunch(image, c, c.blockSize * sizeof(float)), stages,
                                       out.get());
              }),
              cudaSuccess);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const std::vector<float> sums = out.download();
    for (int line = 0; line < lineCount(c); ++line) {
        for (int p = 0; p < lineLength(c); ++p) {
            float expected = 0.0f;
            for (int s = 0; s < stages; ++s) {
                expected += linePixel(texels, c, line, p + s);
            }
            // Exact equality holds because every sum is of eighths and stays far below float's
            // 24-bit mantissa.
            ASSERT_EQ(sums[static_cast<std::size_t>(line) * lineLength(c) + p], expected)
                << "line " << line << " pixel " << p;
        }
    }
}

std::vector<float> hostileTexels(int width, int height) {
    // Adds -0.0, a subnormal, NaN and infinity, whose bits a tile must keep unchanged.
    const float hostile[] = {-1.5f,
                             2.0f,
                             1e30f,
                             std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(),
                             0.1f,
                             -0.0f,
                             3e-39f};
    std::vector<float> texels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < texels.size(); ++i) {
        // Index (i * 5 + i / 7) mod 8; i = 3 gives 15 mod 8 = 7, the subnormal.
        texels[i] = hostile[(i * 5 + i / 7) % std::size(hostile)];
    }
    return texels;
}

class TileWindowSamples : public ::testing::TestWithParam<TileCase> {};

TEST_P(TileWindowSamples, AreTheTextureFetchesAtPixelCentres) {
    const TileCase c = GetParam();
    const TestImage image(c.width, c.height, 1, cudaFilterModeLinear,
                          hostileTexels(c.width, c.height));
    const std::size_t count = static_cast<std::size_t>(lineLength(c)) * lineCount(c);
    DeviceBuffer<float> tiled(count);
    DeviceBuffer<float> fetched(count);
    // Each tile holds blockSize + 2 * halo floats, the segment with both halos.
    launchTileVersusFetch(tileLaunch(image, c, (c.blockSize + 2 * c.halo) * sizeof(float)),
                          tiled.get(), fetched.get());
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const std::vector<float> fromTile = tiled.download();
    const std::vector<float> fromFetch = fetched.download();
    // memcmp compares bits, so NaN matches NaN and -0.0 must stay -0.0, which == alone would not
    // require.
    EXPECT_EQ(std::memcmp(fromTile.data(), fromFetch.data(), count * sizeof(float)), 0);
}

// 1031 leaves a second segment of 7 pixels; in OddSmall, halo 9 reaches beyond both ends of a
// 3-pixel row.
INSTANTIATE_TEST_SUITE_P(Shapes, TileWindowSamples,
                         ::testing::Values(TileCase{"Rows", 1031, 3, TileAxis::Row, 1024, 4},
                                           TileCase{"Columns", 3, 1031, TileAxis::Column, 1024, 4},
                                           TileCase{"OddSmall", 3, 7, TileAxis::Row, 32, 9}));

// Tiles are kept between blocks on each CPU thread; a launch after the image changed must not
// find the samples an earlier launch took of the same span.
TEST(TileWindowStages, AreSampledAfreshByEveryLaunch) {
    // Width 20 and block 32 make a single block, so both launches stage the same span.
    const TileCase c{"OneBlock", 20, 1, TileAxis::Row, 32, 2};
    TestImage image(c.width, c.height, 1, cudaFilterModeLinear, rampedTexels(c.width, c.height));
    const std::size_t count = static_cast<std::size_t>(lineLength(c)) * lineCount(c);
    DeviceBuffer<float> tiled(count);
    DeviceBuffer<float> fetched(count);
    const TileLaunch launch = tileLaunch(image, c, (c.blockSize + 2 * c.halo) * sizeof(float));
    launchTileVersusFetch(launch, tiled.get(), fetched.get());
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);

    const std::vector<float> changed = hostileTexels(c.width, c.height);
    image.upload(changed);
    launchTileVersusFetch(launch, tiled.get(), fetched.get());
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const std::vector<float> fromTile = tiled.download();
    // tex2D at a pixel centre of a linear texture returns the texel itself, so the new texels are
    // the expected tile samples bit for bit.
    EXPECT_EQ(std::memcmp(fromTile.data(), changed.data(), count * sizeof(float)), 0);
}

// Rows of 40 in blocks of 32 give a grid of 2 by 2 blocks.
const TileCase faultCase = {"Faults", 40, 2, TileAxis::Row, 32, 4};

TEST(TileWindowFaults, TileLargerThanTheSharedMemoryPassed) {
    expectInFreshProcess(
        [] {
            const TestImage image(faultCase.width, faultCase.height, 1, cudaFilterModePoint,
                                  rampedTexels(faultCase.width, faultCase.height));
            DeviceBuffer<float> out(80);
            // (32 + 4) * 4 = 144 bytes are needed; 143 are passed.
            const std::size_t tooSmall = (faultCase.blockSize + faultCase.halo) * sizeof(float) - 1;
            launchTileWeightedSum(tileLaunch(image, faultCase, tooSmall), out.get());
            report("synchronize", cudaDeviceSynchronize());
        },
        "synchronize=cudaErrorIllegalAddress");
}

TEST(TileWindowFaults, ReadPastTheStagedTile) {
    expectInFreshProcess(
        [] {
            const TestImage image(faultCase.width, faultCase.height, 1, cudaFilterModePoint,
                                  rampedTexels(faultCase.width, faultCase.height));
            DeviceBuffer<float> out(128);
            launchTileReadPastEnd(tileLaunch(image, faultCase, faultCase.blockSize * sizeof(float)),
                                  out.get());
            report("synchronize", cudaDeviceSynchronize());
        },
        "synchronize=cudaErrorIllegalAddress");
}

// On a GPU the block would wait at the barrier for threads that left; here the launch fails.
TEST(TileWindowFaults, ThreadsLeavingBeforeABarrierTheOthersPass) {
    // The expected text is cudaErrorLaunchFailure, not the cudaErrorIllegalAddress of the two
    // faults above.
    expectInFreshProcess(
        [] {
            const TestImage image(faultCase.width, faultCase.height, 1, cudaFilterModePoint,
                                  rampedTexels(faultCase.width, faultCase.height));
            DeviceBuffer<float> out(128);
            launchDivergentBarrier(
                tileLaunch(image, faultCase, faultCase.blockSize * sizeof(float)), out.get());
            report("synchronize", cudaDeviceSynchronize());
        },
        "synchronize=cudaErrorLaunchFailure");
}

} // namespace
