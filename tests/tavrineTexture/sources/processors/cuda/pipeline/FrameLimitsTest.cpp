/*
 * Tests how the CUDA pipeline treats frame sizes at its limits. A frame beyond the largest image,
 * or whose grain images are beyond it, must come back as tooLarge with exactly one error line, an
 * unchanged destination and no render context for its stream. A 65535x1 frame must render. Frames
 * from 1x1 up must run every stage with finite output. Each test uploads its source, synchronises
 * the device before the pipeline runs on a separate stream, and synchronises that stream before it
 * reads the log or the destination.
 */
#include "DeviceFrame.h"
#include "LogCapture.h"
#include "PipelineRuns.h"
#include "processors/cuda/CudaKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using VOR::CudaFrameStatus;

// One refusal case: a label for the test name, the frame size, the grain size that scales the
// grain images, and the exact text the error line must carry after "[error] ".
struct OversizedCase {
    const char* what;
    int width;
    int height;
    float grainSize;
    const char* line;
};

// gtest prints the parameter through this overload, and the label alone is enough to tell the
// cases apart.
void PrintTo(const OversizedCase& c, std::ostream* os) {
    *os << c.what;
}

class OversizedFrame : public ::testing::TestWithParam<OversizedCase> {};

// Beyond the device's textures and surfaces, or beyond the blur passes' grid of one block row per
// image row or column (65535 on the device), a frame is refused before anything is made or
// launched: the destination keeps what it held, and the log says why in one line.
TEST_P(OversizedFrame, IsRefusedBeforeAnyLaunchWithOneLine) {
    const OversizedCase& c = GetParam();
    OwnedStream stream;
    DeviceFrame src(c.width, c.height);
    DeviceFrame dst(c.width, c.height);
    // The marker value differs from the source's 0.5, so any write to the destination shows up in
    // the bitwise comparison.
    const HostImage marker(c.width, c.height, 4, 0.25f);
    src.upload(HostImage(c.width, c.height, 4, 0.5f));
    dst.upload(marker);
    // The uploads must have landed before the pipeline's stream reads them, because that stream
    // does not wait for them.
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    VOR::MorvelaneModulesSettings settings = everyStageOn();
    // With grain size 0.5 the grain images are twice the frame in each direction, so 40000x1
    // becomes 80000x2 and exceeds the limit although the frame alone fits.
    settings.grain.size = c.grainSize;

    LogCapture log;
    EXPECT_EQ(
        runCudaPipeline(stream.get(), c.width, c.height, settings, src.pixels(), dst.pixels()),
        CudaFrameStatus::tooLarge);
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    // The log must equal this one line, so a refused frame writes no info line, not even a device
    // list.
    EXPECT_EQ(log.newText(), std::string("[error] ") + c.line + "\n");
    EXPECT_TRUE(identicalBits(dst.download(), marker));
    // Nothing is cached for a refused frame's stream.
    EXPECT_EQ(renderContextFor(stream.get()), nullptr);
}

// 65536 and 131073 are past 65535 in width, 65536 is past it in height, and the last case fits
// only until its grain images double it.
INSTANTIATE_TEST_SUITE_P(
    Sizes, OversizedFrame,
    ::testing::Values(
        OversizedCase{"as wide as the texture limit's half", 65536, 1, 1.22f,
                      "Render refused: a 65536x1 frame exceeds the GPU's largest image of "
                      "65535x65535"},
        OversizedCase{"wider than the texture limit", 131073, 1, 1.22f,
                      "Render refused: a 131073x1 frame exceeds the GPU's largest image of "
                      "65535x65535"},
        OversizedCase{"taller than the limit", 1, 65536, 1.22f,
                      "Render refused: a 1x65536 frame exceeds the GPU's largest image of "
                      "65535x65535"},
        OversizedCase{"grain images wider than the limit", 40000, 1, 0.5f,
                      "Render refused: the 80000x2 grain images of a 40000x1 frame exceed the "
                      "GPU's largest image of 65535x65535"}));

// A frame the device holds only just is rendered.
TEST(OversizedFrame, TheLargestFrameIsRendered) {
    OwnedStream stream;
    DeviceFrame src(65535, 1);
    DeviceFrame dst(65535, 1);
    src.upload(HostImage(65535, 1, 4, 0.5f));
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    // filledSettings has every module off, as the LookStages cases show, so only halation runs on
    // the widest frame.
    VOR::MorvelaneModulesSettings settings = filledSettings();
    settings.halation.enabled = true;
    LogCapture log;
    EXPECT_EQ(runCudaPipeline(stream.get(), 65535, 1, settings, src.pixels(), dst.pixels()),
              CudaFrameStatus::rendered);
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    // Only the status and the absence of an error are checked; the output pixels are not compared.
    EXPECT_EQ(log.newText().find("[error]"), std::string::npos);
}

class TinyFrame : public ::testing::TestWithParam<std::pair<int, int>> {};

// Blur levels that such a frame cannot have are not made or launched: every stage renders it
// without a single failure.
TEST_P(TinyFrame, RendersEveryStageWithoutAFailure) {
    const auto [width, height] = GetParam();
    OwnedStream stream;
    DeviceFrame src(width, height);
    DeviceFrame dst(width, height);
    HostImage source(width, height, 4);
    for (std::size_t i = 0; i < source.values.size(); ++i) {
        // Alpha is 1 and the colour channels cycle through seven values, so the blurs see input
        // that is not flat.
        source.values[i] = i % 4 == 3 ? 1.0f : 0.2f + 0.05f * static_cast<float>(i % 7);
    }
    src.upload(source);
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    LogCapture log;
    VOR::MorvelaneModulesSettings settings = everyStageOn();
    // The diffusion's enhance path is switched on in addition to everyStageOn, so it also meets
    // the tiny sizes.
    settings.diffusion.enhanceEnabled = true;
    EXPECT_EQ(runCudaPipeline(stream.get(), width, height, settings, src.pixels(), dst.pixels()),
              CudaFrameStatus::rendered);
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(log.newText().find("[error]"), std::string::npos);
    // ASSERT stops at the first value that is NaN or infinite, instead of reporting every pixel.
    for (float value : dst.download().values) {
        ASSERT_TRUE(std::isfinite(value));
    }
}

// The sizes cover a single pixel, a single row, a single column, 2x2, and odd sizes smaller than a
// few blur levels would need.
INSTANTIATE_TEST_SUITE_P(Sizes, TinyFrame,
                         ::testing::Values(std::pair<int, int>{1, 1}, std::pair<int, int>{1, 7},
                                           std::pair<int, int>{7, 1}, std::pair<int, int>{2, 2},
                                           std::pair<int, int>{3, 5}, std::pair<int, int>{8, 8},
                                           std::pair<int, int>{9, 4}));

} // namespace
