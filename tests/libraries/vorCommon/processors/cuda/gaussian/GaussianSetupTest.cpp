/*
 * Checks how a CudaHelperStruct_GaussianFilter sets itself up from its sigma and image size: the
 * mode fields that init derives, the work images it allocates, its launch grids and its discrete
 * weight table. Each test builds a helper through makeFilter, which calls init before any field is
 * read and release before delete, and then reads the public fields directly. On an initialised
 * helper, setSigma is expected to derive the mode again, keep the work images it already made, and
 * free or rebuild the weight table. Where LogCapture is used, no step may log anything.
 */
#include "GaussianReference.h"
#include "LogCapture.h"

#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A helper on its own image size, released at the end of the test.
std::unique_ptr<CudaHelperStruct_GaussianFilter, void (*)(CudaHelperStruct_GaussianFilter*)>
makeFilter(int width, int height, int channels, float sigma) {
    auto* filter = new CudaHelperStruct_GaussianFilter(nullptr, width, height, channels, sigma);
    filter->init();
    // The deleter calls release and then delete, so each test's GPU resources are freed when its
    // pointer goes out of scope, even after a failed ASSERT.
    return {filter, [](CudaHelperStruct_GaussianFilter* f) {
                f->release();
                delete f;
            }};
}

// Expected mode for one sigma on a 64x64 image: reductionFactor 0 means full size; otherwise the
// blur runs at 1/2, 1/4 or 1/8 size with sigmaEff = sigma / reductionFactor, e.g. 100 / 8 = 12.5.
struct ModeCase {
    float sigma;
    // True when the helper samples the Gaussian into a weight table; the table expects this only
    // for sigma below 1.
    bool discrete;
    // Kernel half-width; in the table it is 3 * sigmaEff rounded up, e.g. 19.9 gives 59.7 and so
    // 60, and 12.5 gives 37.5 and so 38.
    int radius;
    int reductionFactor;
    float sigmaEff;
    // Stays zero while the radius is at most 1023: 2728 gives radius 1023 and 0 passes, 2800 gives
    // 1050 and 1 pass.
    int passes;
};

// gtest prints a parameter with this overload in failure messages, so a failing case names its
// sigma instead of dumping the struct's bytes.
void PrintTo(const ModeCase& c, std::ostream* os) {
    *os << "sigma " << c.sigma;
}

class GaussianModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(GaussianModes, FollowFromSigma) {
    const ModeCase& c = GetParam();
    auto filter = makeFilter(64, 64, 4, c.sigma);
    EXPECT_EQ(filter->discrete, c.discrete);
    EXPECT_EQ(filter->radius, c.radius);
    EXPECT_EQ(filter->reductionFactor, c.reductionFactor);
    EXPECT_FLOAT_EQ(filter->sigmaEff, c.sigmaEff);
    EXPECT_EQ(filter->passes, c.passes);
    // Only the discrete mode uploads a table: weightsDevice is set exactly when discrete is, and
    // weightsHost holds radius + 1 entries, one side of the symmetric kernel with the centre
    // first.
    EXPECT_EQ(filter->weightsDevice != nullptr, c.discrete);
    EXPECT_EQ(filter->weightsHost.size(), c.discrete ? static_cast<std::size_t>(c.radius) + 1 : 0u);
}

// The sigmas sit on each boundary: below and at 1 for the discrete switch, just under and at 20,
// 40 and 80 for the reductions, which stop at 8, and 2728 and 2800 on either side of the first
// extra pass.
INSTANTIATE_TEST_SUITE_P(
    Sigmas, GaussianModes,
    ::testing::Values(
        ModeCase{0.01f, true, 1, 0, 0.01f, 0}, ModeCase{0.3f, true, 1, 0, 0.3f, 0},
        ModeCase{0.9f, true, 3, 0, 0.9f, 0}, ModeCase{1.0f, false, 3, 0, 1.0f, 0},
        ModeCase{5.0f, false, 15, 0, 5.0f, 0}, ModeCase{19.9f, false, 60, 0, 19.9f, 0},
        ModeCase{20.0f, false, 30, 2, 10.0f, 0}, ModeCase{39.9f, false, 60, 2, 19.95f, 0},
        ModeCase{40.0f, false, 30, 4, 10.0f, 0}, ModeCase{79.9f, false, 60, 4, 19.975f, 0},
        ModeCase{80.0f, false, 30, 8, 10.0f, 0}, ModeCase{100.0f, false, 38, 8, 12.5f, 0},
        ModeCase{2728.0f, false, 1023, 8, 341.0f, 0}, ModeCase{2800.0f, false, 1050, 8, 350.0f, 1},
        ModeCase{40000.0f, false, 15000, 8, 5000.0f, 14}));

// A level with no pixel left cannot hold the image: tiny images stay at a reduction they fill.
TEST(GaussianModes, TinyImagesStayAtAReductionTheyFill) {
    // At sigma 100 a wide image would reduce by 8, but 3 / 4 leaves no column, so the helper stops
    // at 2 and blurs with 100 / 2 = 50.
    auto threeBySeven = makeFilter(3, 7, 4, 100.0f);
    EXPECT_EQ(threeBySeven->reductionFactor, 2);
    EXPECT_FLOAT_EQ(threeBySeven->sigmaEff, 50.0f);
    // A 1x1 image cannot be halved at all, so sigma 30 stays at full size with radius 3 * 30 = 90.
    auto single = makeFilter(1, 1, 4, 30.0f);
    EXPECT_EQ(single->reductionFactor, 0);
    EXPECT_FLOAT_EQ(single->sigmaEff, 30.0f);
    EXPECT_EQ(single->radius, 90);
    // One column wide: halving the width gives 0, so 300 rows allow no reduction.
    auto column = makeFilter(1, 300, 2, 90.0f);
    EXPECT_EQ(column->reductionFactor, 0);
}

TEST(GaussianModes, NonNumericSigmasKeepASafeRadius) {
    // A NaN sigma fails every comparison; the helper is expected to pick the continuous mode with
    // radius 1 rather than a meaningless size.
    auto notANumber = makeFilter(16, 16, 1, std::nanf(""));
    EXPECT_FALSE(notANumber->discrete);
    EXPECT_EQ(notANumber->radius, 1);
    // An infinite sigma only has to give the continuous mode with a radius above 1; its exact
    // value is not fixed here.
    auto infinite = makeFilter(16, 16, 1, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(infinite->discrete);
    EXPECT_GT(infinite->radius, 1);
}

TEST(GaussianModes, ChangingSigmaAcrossTwentySwitchesSizeWithoutRemakingImages) {
    auto filter = makeFilter(64, 48, 4, 19.0f);
    // The pointer and the texture handle are saved to show that later setSigma calls reuse the
    // same objects rather than allocating new ones.
    const CudaHelperStruct_TexSurf* fullSize = filter->workImage1;
    ASSERT_NE(fullSize, nullptr);
    const cudaTextureObject_t firstTexture = fullSize->texObj;
    EXPECT_EQ(filter->reductionFactor, 0);
    // 21 crosses 20, so the helper switches to half size with sigmaEff 21 / 2 = 10.5 and needs
    // halfA, which it allocates now.
    filter->setSigma(21.0f);
    EXPECT_EQ(filter->reductionFactor, 2);
    EXPECT_FLOAT_EQ(filter->sigmaEff, 10.5f);
    const CudaHelperStruct_TexSurf* half = filter->halfA;
    ASSERT_NE(half, nullptr);
    // Going back under 20 returns to full size; workImage1 must be the same object with the same
    // texture handle as after init.
    filter->setSigma(19.0f);
    EXPECT_EQ(filter->reductionFactor, 0);
    EXPECT_EQ(filter->workImage1, fullSize);
    EXPECT_EQ(filter->workImage1->texObj, firstTexture);
    // Crossing 20 a second time must reuse the half image made the first time.
    filter->setSigma(21.0f);
    EXPECT_EQ(filter->halfA, half);
}

// Name and expected size of one work image that a case requires; every image not listed must be
// null.
struct WorkImage {
    const char* name;
    int width;
    int height;
};

struct WorkImagesCase {
    int width;
    int height;
    float sigma;
    std::vector<WorkImage> used;
};

void PrintTo(const WorkImagesCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " sigma " << c.sigma;
}

class GaussianWorkImages : public ::testing::TestWithParam<WorkImagesCase> {};

// A helper holds only the work images its mode uses, each at its level's size: full-size passes
// one full-size image; a reduced blur the A images down to its level and the B image of its level,
// with a full-size copy of the input only for an odd size.
TEST_P(GaussianWorkImages, AreTheOnesItsModeUsesAtTheirLevelSizes) {
    // Two channels, so checking nChannels == 2 shows the images follow the helper's channel count
    // and not a fixed four.
    const WorkImagesCase& c = GetParam();
    auto filter = makeFilter(c.width, c.height, 2, c.sigma);
    const struct {
        const char* name;
        const CudaHelperStruct_TexSurf* image;
    } images[] = {{"workImage0", filter->workImage0}, {"workImage1", filter->workImage1},
                  {"halfA", filter->halfA},           {"quarterA", filter->quarterA},
                  {"eighthA", filter->eighthA},       {"halfB", filter->halfB},
                  {"quarterB", filter->quarterB},     {"eighthB", filter->eighthB}};
    // Each of the eight pointers is looked up by name in the case's list; SCOPED_TRACE puts that
    // name on any failure in the iteration.
    for (const auto& image : images) {
        SCOPED_TRACE(image.name);
        const auto used = std::find_if(c.used.begin(), c.used.end(), [&](const WorkImage& w) {
            return std::string(w.name) == image.name;
        });
        if (used == c.used.end()) {
            EXPECT_EQ(image.image, nullptr);
            continue;
        }
        // ASSERT ends the test here instead of dereferencing null on the lines below.
        ASSERT_NE(image.image, nullptr);
        EXPECT_EQ(image.image->width, used->width);
        EXPECT_EQ(image.image->height, used->height);
        EXPECT_EQ(image.image->nChannels, 2);
        // A zero texture handle would mean the image was never created.
        EXPECT_NE(image.image->texObj, 0u);
    }
}

// Level sizes round down: 67x35 gives 33x17, 16x8 and 8x4. workImage0 appears for 67x35 and for
// 64x35, whose height is odd, but not for 64x48. Sigma 50 reduces by 4, so its chain stops at
// quarterA with quarterB.
INSTANTIATE_TEST_SUITE_P(
    Modes, GaussianWorkImages,
    ::testing::Values(WorkImagesCase{67, 35, 3.0f, {{"workImage1", 67, 35}}},
                      WorkImagesCase{67, 35, 0.5f, {{"workImage1", 67, 35}}},
                      WorkImagesCase{64, 48, 21.0f, {{"halfA", 32, 24}, {"halfB", 32, 24}}},
                      WorkImagesCase{67,
                                     35,
                                     100.0f,
                                     {{"workImage0", 67, 35},
                                      {"halfA", 33, 17},
                                      {"quarterA", 16, 8},
                                      {"eighthA", 8, 4},
                                      {"eighthB", 8, 4}}},
                      WorkImagesCase{64,
                                     35,
                                     50.0f,
                                     {{"workImage0", 64, 35},
                                      {"halfA", 32, 17},
                                      {"quarterA", 16, 8},
                                      {"quarterB", 16, 8}}}));

// At 67x35 the row pass launches one block per row, the column pass one block per column, and the
// 2D grid covers the image with 3 by 2 blocks.
TEST(GaussianWorkImages, GridsFollowTheSize) {
    auto filter = makeFilter(67, 35, 2, 3.0f);
    EXPECT_EQ(filter->gridRows.x, 1u);
    EXPECT_EQ(filter->gridRows.y, 35u);
    EXPECT_EQ(filter->gridCols.x, 1u);
    EXPECT_EQ(filter->gridCols.y, 67u);
    EXPECT_EQ(filter->gridSize2D.x, 3u);
    EXPECT_EQ(filter->gridSize2D.y, 2u);
}

// Sigmas below 1, where the helper samples the Gaussian into a table instead of using the
// continuous mode.
class DiscreteWeights : public ::testing::TestWithParam<float> {};

// The table is exactly normalised, follows the Gaussian, and is what the device holds.
TEST_P(DiscreteWeights, SumToOneFollowTheGaussianAndReachTheDevice) {
    const float sigma = GetParam();
    auto filter = makeFilter(8, 8, 1, sigma);
    ASSERT_TRUE(filter->discrete);
    const std::vector<float>& weights = filter->weightsHost;
    ASSERT_EQ(weights.size(), static_cast<std::size_t>(filter->radius) + 1);

    // Summed in double: the centre once and every other entry twice for its mirror, since the
    // table holds one side of the kernel.
    double total = weights[0];
    for (std::size_t i = 1; i < weights.size(); ++i) {
        total += 2.0 * weights[i];
    }
    EXPECT_NEAR(total, 1.0, 1e-6);

    const std::vector<double> expected = referenceWeights(sigma, filter->radius);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        // The tolerance is relative, 1e-6 of each weight, so tiny tail weights are held to the
        // same precision; the 1e-30 keeps it above zero when a reference weight is 0.
        EXPECT_NEAR(weights[i], expected[i], 1e-6 * expected[i] + 1e-30) << "weight " << i;
    }

    // The device table is read back and compared exactly, so what was uploaded must be the host
    // vector itself.
    std::vector<float> onDevice(weights.size());
    ASSERT_EQ(cudaMemcpy(onDevice.data(), filter->weightsDevice, onDevice.size() * sizeof(float),
                         cudaMemcpyDeviceToHost),
              cudaSuccess);
    EXPECT_EQ(onDevice, weights);
}

INSTANTIATE_TEST_SUITE_P(SigmasBelowOne, DiscreteWeights,
                         ::testing::Values(0.05f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 0.999f));

// Switching 0.5, then 5, then 0.7: the table is freed when the discrete mode is left and rebuilt
// on return, here with 4 entries for radius 3 (0.7 * 3 = 2.1, rounded up).
TEST(DiscreteWeights, LeavingTheDiscreteModeFreesTheTable) {
    LogCapture log;
    auto filter = makeFilter(8, 8, 4, 0.5f);
    ASSERT_NE(filter->weightsDevice, nullptr);
    filter->setSigma(5.0f);
    EXPECT_EQ(filter->weightsDevice, nullptr);
    EXPECT_TRUE(filter->weightsHost.empty());
    EXPECT_FALSE(filter->discrete);
    filter->setSigma(0.7f);
    EXPECT_NE(filter->weightsDevice, nullptr);
    EXPECT_EQ(filter->weightsHost.size(), 4u);
    EXPECT_EQ(log.newText(), "");
}

} // namespace
