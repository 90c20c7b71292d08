#include "GaussianReference.h"
#include "LogCapture.h"

#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// A helper on its own image size, released at the end of the test.
std::unique_ptr<CudaHelperStruct_GaussianFilter, void (*)(CudaHelperStruct_GaussianFilter*)>
makeFilter(int width, int height, int channels, float sigma) {
    auto* filter = new CudaHelperStruct_GaussianFilter(nullptr, width, height, channels, sigma);
    filter->init();
    return {filter, [](CudaHelperStruct_GaussianFilter* f) {
                f->release();
                delete f;
            }};
}

struct ModeCase {
    float sigma;
    bool discrete;
    int radius;
    int reductionFactor;
    float sigmaEff;
    int passes;
};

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
    EXPECT_EQ(filter->weightsDevice != nullptr, c.discrete);
    EXPECT_EQ(filter->weightsHost.size(), c.discrete ? static_cast<std::size_t>(c.radius) + 1 : 0u);
}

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
    auto threeBySeven = makeFilter(3, 7, 4, 100.0f);
    EXPECT_EQ(threeBySeven->reductionFactor, 2);
    EXPECT_FLOAT_EQ(threeBySeven->sigmaEff, 50.0f);
    auto single = makeFilter(1, 1, 4, 30.0f);
    EXPECT_EQ(single->reductionFactor, 0);
    EXPECT_FLOAT_EQ(single->sigmaEff, 30.0f);
    EXPECT_EQ(single->radius, 90);
    auto column = makeFilter(1, 300, 2, 90.0f);
    EXPECT_EQ(column->reductionFactor, 0);
}

TEST(GaussianModes, NonNumericSigmasKeepASafeRadius) {
    auto notANumber = makeFilter(16, 16, 1, std::nanf(""));
    EXPECT_FALSE(notANumber->discrete);
    EXPECT_EQ(notANumber->radius, 1);
    auto infinite = makeFilter(16, 16, 1, std::numeric_limits<float>::infinity());
    EXPECT_FALSE(infinite->discrete);
    EXPECT_GT(infinite->radius, 1);
}

TEST(GaussianModes, ChangingSigmaAcrossTwentySwitchesSizeWithoutRemakingImages) {
    auto filter = makeFilter(64, 48, 4, 19.0f);
    const CudaHelperStruct_TexSurf* images[] = {
        filter->workImage0, filter->workImage1, filter->halfA,    filter->quarterA,
        filter->eighthA,    filter->halfB,      filter->quarterB, filter->eighthB};
    const cudaTextureObject_t firstTexture = filter->workImage0->texObj;
    EXPECT_EQ(filter->reductionFactor, 0);
    filter->setSigma(21.0f);
    EXPECT_EQ(filter->reductionFactor, 2);
    EXPECT_FLOAT_EQ(filter->sigmaEff, 10.5f);
    filter->setSigma(19.0f);
    EXPECT_EQ(filter->reductionFactor, 0);
    const CudaHelperStruct_TexSurf* after[] = {
        filter->workImage0, filter->workImage1, filter->halfA,    filter->quarterA,
        filter->eighthA,    filter->halfB,      filter->quarterB, filter->eighthB};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(after[i], images[i]) << "image " << i;
    }
    EXPECT_EQ(filter->workImage0->texObj, firstTexture);
}

TEST(GaussianModes, InitMakesEightImagesAtTheirLevelSizes) {
    auto filter = makeFilter(67, 35, 2, 3.0f);
    const struct {
        const CudaHelperStruct_TexSurf* image;
        int width;
        int height;
    } levels[] = {{filter->workImage0, 67, 35}, {filter->workImage1, 67, 35},
                  {filter->halfA, 33, 17},      {filter->quarterA, 16, 8},
                  {filter->eighthA, 8, 4},      {filter->halfB, 33, 17},
                  {filter->quarterB, 16, 8},    {filter->eighthB, 8, 4}};
    for (const auto& level : levels) {
        ASSERT_NE(level.image, nullptr);
        EXPECT_EQ(level.image->width, level.width);
        EXPECT_EQ(level.image->height, level.height);
        EXPECT_EQ(level.image->nChannels, 2);
        EXPECT_NE(level.image->texObj, 0u);
    }
    EXPECT_EQ(filter->gridRows.x, 1u);
    EXPECT_EQ(filter->gridRows.y, 35u);
    EXPECT_EQ(filter->gridCols.x, 1u);
    EXPECT_EQ(filter->gridCols.y, 67u);
    EXPECT_EQ(filter->gridSize2D.x, 3u);
    EXPECT_EQ(filter->gridSize2D.y, 2u);
}

class DiscreteWeights : public ::testing::TestWithParam<float> {};

// The table is exactly normalised, follows the Gaussian, and is what the device holds.
TEST_P(DiscreteWeights, SumToOneFollowTheGaussianAndReachTheDevice) {
    const float sigma = GetParam();
    auto filter = makeFilter(8, 8, 1, sigma);
    ASSERT_TRUE(filter->discrete);
    const std::vector<float>& weights = filter->weightsHost;
    ASSERT_EQ(weights.size(), static_cast<std::size_t>(filter->radius) + 1);

    double total = weights[0];
    for (std::size_t i = 1; i < weights.size(); ++i) {
        total += 2.0 * weights[i];
    }
    EXPECT_NEAR(total, 1.0, 1e-6);

    const std::vector<double> expected = referenceWeights(sigma, filter->radius);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        EXPECT_NEAR(weights[i], expected[i], 1e-6 * expected[i] + 1e-30) << "weight " << i;
    }

    std::vector<float> onDevice(weights.size());
    ASSERT_EQ(cudaMemcpy(onDevice.data(), filter->weightsDevice, onDevice.size() * sizeof(float),
                         cudaMemcpyDeviceToHost),
              cudaSuccess);
    EXPECT_EQ(onDevice, weights);
}

INSTANTIATE_TEST_SUITE_P(SigmasBelowOne, DiscreteWeights,
                         ::testing::Values(0.05f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 0.999f));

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
