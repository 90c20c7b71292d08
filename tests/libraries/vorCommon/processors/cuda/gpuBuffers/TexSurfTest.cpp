/*
 * Checks what constructing a CudaHelperStruct_TexSurf creates: a CUDA array whose channel format
 * follows the channel count, a texture object and a surface object on that array, and the
 * descriptors kept in the record. release must clear all three handles, and calling it again must
 * make no further CUDA call. A refused size logs each failing creation step through LogCapture and
 * leaves the handles cleared. Several tests read cudaGetLastError at the end, which also resets
 * the runtime's error so it does not carry into later tests.
 */
#include "GpuTestImages.h"
#include "LogCapture.h"

#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>

namespace {

// Expected bits per component for x, y, z and w, and the error that creating the array leaves
// behind.
struct ChannelCase {
    int channels;
    int bits[4];
    cudaError_t creation; // a GPU has no three-channel arrays
};

void PrintTo(const ChannelCase& c, std::ostream* os) {
    *os << c.channels << " channels";
}

class TexSurfChannels : public ::testing::TestWithParam<ChannelCase> {};

TEST_P(TexSurfChannels, FormatFollowsTheChannelCount) {
    const ChannelCase& c = GetParam();
    CudaHelperStruct_TexSurf image(4, 3, nullptr, c.channels);
    EXPECT_EQ(image.channelDesc.x, c.bits[0]);
    EXPECT_EQ(image.channelDesc.y, c.bits[1]);
    EXPECT_EQ(image.channelDesc.z, c.bits[2]);
    EXPECT_EQ(image.channelDesc.w, c.bits[3]);
    EXPECT_EQ(image.channelDesc.f, cudaChannelFormatKindFloat);
    image.release();
    // cudaGetLastError reads and clears the error left by creation: invalid value for three
    // channels, success for every other case.
    EXPECT_EQ(cudaGetLastError(), c.creation);
}

// Three channels are asked for as such; 0, 5 and every other count get four.
INSTANTIATE_TEST_SUITE_P(Counts, TexSurfChannels,
                         ::testing::Values(ChannelCase{1, {32, 0, 0, 0}, cudaSuccess},
                                           ChannelCase{2, {32, 32, 0, 0}, cudaSuccess},
                                           ChannelCase{3, {32, 32, 32, 0}, cudaErrorInvalidValue},
                                           ChannelCase{4, {32, 32, 32, 32}, cudaSuccess},
                                           ChannelCase{0, {32, 32, 32, 32}, cudaSuccess},
                                           ChannelCase{5, {32, 32, 32, 32}, cudaSuccess},
                                           ChannelCase{-1, {32, 32, 32, 32}, cudaSuccess}));

// Checks every descriptor field: clamped x and y with wrap on the unused third axis, linear
// filtering, element-type reads, coordinates normalised to 0..1, and no sRGB conversion.
TEST(TexSurf, ConstructionMakesAnArrayWithBothViews) {
    LogCapture log;
    CudaHelperStruct_TexSurf image(7, 3, nullptr, 4);
    EXPECT_NE(image.cuArray, nullptr);
    EXPECT_NE(image.texObj, 0u);
    EXPECT_NE(image.surfObj, 0u);
    EXPECT_EQ(image.resDesc.resType, cudaResourceTypeArray);
    EXPECT_EQ(image.resDesc.res.array.array, image.cuArray);
    EXPECT_EQ(image.texDesc.addressMode[0], cudaAddressModeClamp);
    EXPECT_EQ(image.texDesc.addressMode[1], cudaAddressModeClamp);
    EXPECT_EQ(image.texDesc.addressMode[2], cudaAddressModeWrap);
    EXPECT_EQ(image.texDesc.filterMode, cudaFilterModeLinear);
    EXPECT_EQ(image.texDesc.readMode, cudaReadModeElementType);
    EXPECT_EQ(image.texDesc.normalizedCoords, 1);
    EXPECT_EQ(image.texDesc.sRGB, 0);
    EXPECT_EQ(image.width, 7);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.nChannels, 4);
    image.release();
    EXPECT_EQ(log.newText(), "");
}

// A second release must see the cleared handles and make no call: the last error stays success and
// nothing is logged.
TEST(TexSurf, ReleasingTwiceClearsTheHandlesAndCallsNothingMore) {
    LogCapture log;
    CudaHelperStruct_TexSurf image(5, 5, nullptr, 2);
    image.release();
    EXPECT_EQ(image.cuArray, nullptr);
    EXPECT_EQ(image.texObj, 0u);
    EXPECT_EQ(image.surfObj, 0u);
    image.release();
    EXPECT_EQ(cudaGetLastError(), cudaSuccess);
    EXPECT_EQ(log.newText(), "");
}

// The record copies as plain data: destroying the copy at the end of the block must leave image
// usable, as the upload and download after it show.
TEST(TexSurf, CopiesOfTheRecordShareTheImageUntilReleased) {
    CudaHelperStruct_TexSurf image(2, 2, nullptr, 1);
    {
        const CudaHelperStruct_TexSurf copy = image;
        EXPECT_EQ(copy.texObj, image.texObj);
    }
    HostImage pixels(2, 2, 1, 0.25f);
    uploadImage(image, pixels);
    EXPECT_EQ(downloadImage(image).values, pixels.values);
    image.release();
}

class TexSurfRefusedSize : public ::testing::TestWithParam<std::pair<int, int>> {};

// Every step of create runs and logs its own failure; release afterwards has nothing to free.
TEST_P(TexSurfRefusedSize, FailedCreationLogsEachStepAndLeavesTheHandlesCleared) {
    LogCapture log;
    // Zero and negative widths are refused when the array is created.
    CudaHelperStruct_TexSurf image(GetParam().first, GetParam().second, nullptr, 4);
    EXPECT_EQ(image.cuArray, nullptr);
    EXPECT_EQ(image.texObj, 0u);
    EXPECT_EQ(image.surfObj, 0u);

    const std::string text = log.newText();
    std::size_t failures = 0;
    // Counts every occurrence of the error prefix, resuming one character past each match; three
    // failing steps give three entries.
    for (std::size_t at = text.find("[error] CUDA ["); at != std::string::npos;
         at = text.find("[error] CUDA [", at + 1)) {
        ++failures;
    }
    EXPECT_EQ(failures, 3u) << text;
    // Each logged failure names the source file of the failing call.
    EXPECT_NE(text.find("In file CudaHelperStruct_TexSurf.cu on line "), std::string::npos);

    // After a failed create, release has no handle to free and must log nothing.
    image.release();
    EXPECT_EQ(log.newText(), "");
    // The refusals leave the runtime's last error set, as CUDA does; it belongs to this test.
    EXPECT_EQ(cudaGetLastError(), cudaErrorInvalidValue);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TexSurfRefusedSize,
                         ::testing::Values(std::make_pair(0, 16), std::make_pair(0, 0),
                                           std::make_pair(-3, 4)));

} // namespace
