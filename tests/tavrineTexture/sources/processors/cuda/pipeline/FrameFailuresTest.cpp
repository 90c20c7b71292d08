#include "DeviceFrame.h"
#include "LogCapture.h"
#include "PipelineRuns.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using VOR::CudaFrameStatus;
using VOR::releaseRenderContexts;

HostImage gradient(int width, int height) {
    HostImage image(width, height, 4);
    for (std::size_t i = 0; i < image.values.size(); ++i) {
        image.values[i] = i % 4 == 3 ? 1.0f : 0.1f + 0.003f * static_cast<float>(i % 211);
    }
    return image;
}

// A source and a destination holding a marker, both landed on the device.
struct FramePair {
    FramePair(int width, int height) : src(width, height), dst(width, height) {
        src.upload(gradient(width, height));
        dst.upload(marker());
        EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    }
    HostImage marker() const { return HostImage(dst.width(), dst.height(), 4, -3.0f); }

    DeviceFrame src;
    DeviceFrame dst;
};

CudaFrameStatus render(cudaStream_t stream, const FramePair& frame,
                       const VOR::MorvelaneModulesSettings& settings) {
    const CudaFrameStatus status =
        runCudaPipeline(stream, frame.src.width(), frame.src.height(), settings, frame.src.pixels(),
                        frame.dst.pixels());
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    return status;
}

constexpr int kWidth = 48;
constexpr int kHeight = 27;

class FailedAllocation : public ::testing::TestWithParam<unsigned> {};

// An allocation that fails anywhere in a frame's set-up writes one error line; the frame releases
// what it does not use and tries once more, and renders as a frame that never failed.
TEST_P(FailedAllocation, IsTriedOnceMoreAndTheFrameRenders) {
    const HostImage expected =
        renderFrame(OwnedStream().get(), gradient(kWidth, kHeight), everyStageOn());
    OwnedStream stream;
    FramePair frame(kWidth, kHeight);
    LogCapture log;
    gpuRuntime::injectAllocationFailure(GetParam());
    EXPECT_EQ(render(stream.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    const std::string text = log.newText();
    EXPECT_EQ(occurrences(text, "[error]"), 1u) << text;
    EXPECT_EQ(occurrences(text, "cudaErrorMemoryAllocation"), 1u) << text;
    EXPECT_TRUE(identicalBits(frame.dst.download(), expected));
}

INSTANTIATE_TEST_SUITE_P(Allocations, FailedAllocation, ::testing::Values(0u, 1u, 6u, 13u, 19u));

// A device too small for the frame fails it after the second try, launches nothing, writes one
// error line with the reason for the host, and drops the context; the frame after memory is back
// renders.
TEST(FailedAllocation, ADeviceTooSmallForTheFrameReportsALackOfMemory) {
    OwnedStream stream;
    FramePair frame(kWidth, kHeight);
    LogCapture log;
    gpuRuntime::setDeviceMemorySize(gpuRuntime::deviceMemoryInUse() + 64 * 1024);
    std::string reason;
    const CudaFrameStatus status = runCudaPipeline(stream.get(), kWidth, kHeight, everyStageOn(),
                                                   frame.src.pixels(), frame.dst.pixels(), &reason);
    EXPECT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    gpuRuntime::setDeviceMemorySize(std::size_t{8} << 30);
    EXPECT_EQ(status, CudaFrameStatus::outOfMemory);
    EXPECT_NE(reason.find("memory"), std::string::npos) << reason;
    EXPECT_EQ(occurrences(log.newText(), "[error]"), 1u);
    EXPECT_TRUE(identicalBits(frame.dst.download(), frame.marker()));
    EXPECT_EQ(renderContextFor(stream.get()), nullptr);
    EXPECT_EQ(render(stream.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
}

// A frame that finds the memory held by another stream's idle context releases that context and
// renders at its second try.
TEST(FailedAllocation, OtherIdleContextsGiveTheirMemoryToTheFrame) {
    OwnedStream first;
    OwnedStream second;
    FramePair frame(kWidth, kHeight);
    ASSERT_EQ(render(first.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    const std::size_t oneContext = gpuRuntime::deviceMemoryInUse();
    ASSERT_EQ(render(second.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    const std::size_t contextBytes = gpuRuntime::deviceMemoryInUse() - oneContext;
    releaseRenderContexts();

    gpuRuntime::setDeviceMemorySize(gpuRuntime::deviceMemoryInUse() + contextBytes * 3 / 2);
    EXPECT_EQ(render(first.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    EXPECT_EQ(render(second.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    gpuRuntime::setDeviceMemorySize(std::size_t{8} << 30);
    EXPECT_EQ(renderContextFor(first.get()), nullptr);
    EXPECT_NE(renderContextFor(second.get()), nullptr);
}

struct LaunchCase {
    unsigned skipped;
    const char* file;
};

void PrintTo(const LaunchCase& launch, std::ostream* out) {
    *out << "launch " << launch.skipped + 1 << " in " << launch.file;
}

class FailedLaunch : public ::testing::TestWithParam<LaunchCase> {};

// A launch that fails is reported as a failed frame, with one error line that names the source
// of the launch that failed rather than of a later check; the frame after it renders.
TEST_P(FailedLaunch, FailsTheFrameWithOneLineAtItsLaunch) {
    const HostImage expected =
        renderFrame(OwnedStream().get(), gradient(kWidth, kHeight), everyStageOn());
    OwnedStream stream;
    FramePair frame(kWidth, kHeight);
    ASSERT_EQ(render(stream.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    LogCapture log;
    gpuRuntime::injectLaunchFailure(GetParam().skipped, cudaErrorLaunchFailure);
    EXPECT_EQ(render(stream.get(), frame, everyStageOn()), CudaFrameStatus::renderFailed);
    const std::string text = log.newText();
    EXPECT_EQ(occurrences(text, "[error]"), 1u) << text;
    EXPECT_EQ(occurrences(text, "cudaErrorLaunchFailure"), 1u) << text;
    EXPECT_EQ(occurrences(text, std::string("In file ") + GetParam().file), 1u) << text;

    EXPECT_EQ(render(stream.get(), frame, everyStageOn()), CudaFrameStatus::rendered);
    EXPECT_TRUE(identicalBits(frame.dst.download(), expected));
}

// The first launch is the input transform, which also linearises for the diffusion; the second and
// third are the diffusion's first blur's two passes.
INSTANTIATE_TEST_SUITE_P(Launches, FailedLaunch,
                         ::testing::Values(LaunchCase{0, "CudaColorTransforms.cu"},
                                           LaunchCase{1, "CudaHelperStruct_GaussianFilter.cu"},
                                           LaunchCase{2, "CudaHelperStruct_GaussianFilter.cu"}));

// Frames queued one after another while sizes, sigmas (down to the weight-table blurs) and grain
// sizes change under them: nothing a queued frame uses is freed before it has run, and a new
// weight table reaches the passes queued after its upload, not before.
TEST(QueuedFrames, SurviveRetunesAndResizesWithoutWaiting) {
    struct Frame {
        int width;
        int height;
        float halationSpread;
        float grainSize;
    };
    const Frame frames[] = {{40, 24, 0.5f, 1.22f}, {40, 24, 5.0f, 0.7f},  {40, 24, 0.3f, 0.7f},
                            {33, 21, 0.3f, 0.7f},  {40, 24, 0.9f, 1.22f}, {64, 36, 0.5f, 0.5f},
                            {64, 36, 25.0f, 1.5f}, {64, 36, 0.4f, 1.5f},  {33, 21, 0.4f, 1.22f}};
    const auto settingsOf = [](const Frame& frame) {
        VOR::MorvelaneModulesSettings settings = everyStageOn();
        settings.halation.spatialStrength = frame.halationSpread;
        settings.grain.edgeBlur = frame.halationSpread;
        settings.grain.size = frame.grainSize;
        return settings;
    };
    // The frames alone, with a runtime that orders every copy and free: a reference that does
    // not share the faults looked for.
    std::vector<HostImage> expected;
    gpuRuntime::setStrictAsynchrony(false);
    for (const Frame& frame : frames) {
        expected.push_back(renderFrame(OwnedStream(cudaStreamDefault).get(),
                                       gradient(frame.width, frame.height), settingsOf(frame)));
    }
    gpuRuntime::setStrictAsynchrony(true);
    OwnedStream stream;
    std::vector<std::unique_ptr<FramePair>> pairs;
    for (const Frame& frame : frames) {
        pairs.push_back(std::make_unique<FramePair>(frame.width, frame.height));
    }
    LogCapture log;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const FramePair& pair = *pairs[i];
        EXPECT_EQ(runCudaPipeline(stream.get(), pair.src.width(), pair.src.height(),
                                  settingsOf(frames[i]), pair.src.pixels(), pair.dst.pixels()),
                  CudaFrameStatus::rendered);
    }
    ASSERT_EQ(cudaStreamSynchronize(stream.get()), cudaSuccess);
    EXPECT_EQ(log.newText().find("[error]"), std::string::npos);
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_TRUE(identicalBits(pairs[i]->dst.download(), expected[i])) << "frame " << i;
    }
}

// A stream destroyed and a new one made, which the runtime may give the same handle, never
// inherits the old stream's context.
TEST(StreamIdentity, ANewStreamAtAnOldHandleGetsItsOwnContext) {
    const HostImage source = gradient(20, 10);
    cudaStream_t first = nullptr;
    ASSERT_EQ(cudaStreamCreateWithFlags(&first, cudaStreamNonBlocking), cudaSuccess);
    renderFrame(first, source, everyStageOn());
    ASSERT_EQ(cudaStreamDestroy(first), cudaSuccess);
    for (int attempt = 0; attempt < 4; ++attempt) {
        cudaStream_t next = nullptr;
        ASSERT_EQ(cudaStreamCreateWithFlags(&next, cudaStreamNonBlocking), cudaSuccess);
        LogCapture log;
        renderFrame(next, source, everyStageOn());
        EXPECT_NE(log.newText().find("Timeline resolution called: 20x10"), std::string::npos)
            << "attempt " << attempt << (next == first ? ", same handle" : "");
        ASSERT_EQ(cudaStreamDestroy(next), cudaSuccess);
    }
    releaseRenderContexts();
}

} // namespace
