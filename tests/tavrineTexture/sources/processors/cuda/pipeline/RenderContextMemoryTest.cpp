#include "DeviceFrame.h"
#include "LogCapture.h"
#include "PipelineRuns.h"
#include "StreamGate.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using VOR::CudaFrameStatus;
using VOR::kRenderContextMemoryDivisor;
using VOR::releaseRenderContexts;
using VOR::renderContextKey;
using VOR::renderContexts;
using VOR::renderContextsMutex;

std::size_t contextImageBytes(cudaStream_t stream) {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    const auto found = renderContexts.find(renderContextKey(0, stream));
    return found == renderContexts.end() ? 0 : found->second.images.bytes();
}

std::size_t contextImageCount(cudaStream_t stream) {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    const auto found = renderContexts.find(renderContextKey(0, stream));
    return found == renderContexts.end() ? 0 : found->second.images.imageCount();
}

// The budget of a 3840x2160 frame, 2 GiB, per pixel: every image of a context is a multiple of
// the frame, so what holds at a small size holds at every size.
constexpr double kBytesPerPixel = 2.0 * 1024 * 1024 * 1024 / (3840.0 * 2160.0);

TEST(RenderContextMemory, EveryStageOnFitsTheBudgetOfAUhdFrame) {
    for (const auto& size : {std::pair<int, int>{384, 216}, {192, 108}, {640, 360}}) {
        SCOPED_TRACE(size.first);
        OwnedStream stream;
        const HostImage frame(size.first, size.second, 4, 0.4f);
        renderFrame(stream.get(), frame, everyStageOn());
        const double pixels = static_cast<double>(size.first) * size.second;
        EXPECT_LE(static_cast<double>(contextImageBytes(stream.get())), kBytesPerPixel * pixels);
    }
}

// The steady state makes nothing: the same frame again leaves the same images.
TEST(RenderContextMemory, TheSameFrameAgainMakesNoImage) {
    OwnedStream stream;
    const HostImage frame(96, 54, 4, 0.4f);
    renderFrame(stream.get(), frame, everyStageOn());
    const std::string settled = describeContext(*renderContextFor(stream.get()));
    const std::size_t bytes = contextImageBytes(stream.get());
    for (int i = 0; i < 3; ++i) {
        renderFrame(stream.get(), frame, everyStageOn());
    }
    EXPECT_EQ(describeContext(*renderContextFor(stream.get())), settled);
    EXPECT_EQ(contextImageBytes(stream.get()), bytes);
}

// A stage switched off gives its images back once it has been off for a while, and a copied frame
// holds none after as long.
TEST(RenderContextMemory, ImagesNoFrameAsksForAreReleasedAfterAWhile) {
    OwnedStream stream;
    const HostImage frame(64, 36, 4, 0.4f);
    renderFrame(stream.get(), frame, everyStageOn());
    const std::size_t everything = contextImageBytes(stream.get());

    VOR::MorvelaneModulesSettings halationOnly = filledSettings();
    halationOnly.halation.enabled = true;
    renderFrame(stream.get(), frame, halationOnly);
    EXPECT_EQ(contextImageBytes(stream.get()), everything) << "released at once";
    for (int i = 0; i < 40; ++i) {
        renderFrame(stream.get(), frame, halationOnly);
    }
    const std::size_t halation = contextImageBytes(stream.get());
    EXPECT_LT(halation, everything / 3);
    EXPECT_GT(halation, 0u);

    for (int i = 0; i < 40; ++i) {
        renderFrame(stream.get(), frame, filledSettings());
    }
    EXPECT_EQ(contextImageCount(stream.get()), 0u);
}

// A new frame size releases the old size's images before it makes its own, so that a context
// never holds two sizes.
TEST(RenderContextMemory, ANewFrameSizeReleasesTheOldSizesImages) {
    OwnedStream fresh;
    const HostImage small(40, 30, 4, 0.4f);
    renderFrame(fresh.get(), small, everyStageOn());
    const std::size_t smallBytes = contextImageBytes(fresh.get());

    OwnedStream stream;
    renderFrame(stream.get(), HostImage(80, 60, 4, 0.4f), everyStageOn());
    gpuRuntime::resetDeviceMemoryPeak();
    const std::size_t before = gpuRuntime::deviceMemoryInUse();
    renderFrame(stream.get(), small, everyStageOn());
    EXPECT_EQ(contextImageBytes(stream.get()), smallBytes);
    EXPECT_LE(gpuRuntime::deviceMemoryPeak(), before + small.values.size() * sizeof(float) * 2);
}

// The frame at the device memory a frame of one size needs, after a frame of the other.
CudaFrameStatus renderAt(cudaStream_t stream, const HostImage& source) {
    DeviceFrame src(source.width, source.height);
    DeviceFrame dst(source.width, source.height);
    src.upload(source);
    EXPECT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const CudaFrameStatus status = runCudaPipeline(stream, source.width, source.height,
                                                   everyStageOn(), src.pixels(), dst.pixels());
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    return status;
}

// A device with the memory of the larger size alone renders a change of size at once in both
// directions, with no failure on the way.
TEST(RenderContextMemory, ASizeChangeFitsADeviceThatHoldsOneSize) {
    const HostImage small(48, 27, 4, 0.3f);
    const HostImage large(96, 54, 4, 0.3f);
    const std::size_t idle = gpuRuntime::deviceMemoryInUse();
    const std::size_t frames = large.values.size() * sizeof(float) * 2;
    std::size_t largeContext = 0;
    {
        OwnedStream measured;
        ASSERT_EQ(renderAt(measured.get(), large), CudaFrameStatus::rendered);
        largeContext = gpuRuntime::deviceMemoryInUse() - idle;
    }
    gpuRuntime::setDeviceMemorySize(idle + largeContext + frames + largeContext / 8);
    for (const auto& order :
         {std::pair<const HostImage*, const HostImage*>{&small, &large}, {&large, &small}}) {
        OwnedStream stream;
        LogCapture log;
        EXPECT_EQ(renderAt(stream.get(), *order.first), CudaFrameStatus::rendered);
        EXPECT_EQ(renderAt(stream.get(), *order.second), CudaFrameStatus::rendered);
        EXPECT_EQ(log.newText().find("[error]"), std::string::npos);
    }
    gpuRuntime::setDeviceMemorySize(std::size_t{8} << 30);
}

// A host with more streams than a count of contexts would keep: while the device has the memory,
// every stream keeps its context and no frame rebuilds one.
TEST(RenderContextCache, KeepsEveryStreamsContextWhileTheMemoryLasts) {
    std::vector<std::unique_ptr<OwnedStream>> streams;
    for (int i = 0; i < 7; ++i) {
        streams.push_back(std::make_unique<OwnedStream>());
    }
    const HostImage frame(16, 8, 4, 0.4f);
    LogCapture log;
    for (int round = 0; round < 3; ++round) {
        for (const auto& stream : streams) {
            renderFrame(stream->get(), frame, everyStageOn());
        }
    }
    EXPECT_EQ(occurrences(log.newText(), "Timeline resolution called"), streams.size());
}

// Idle contexts beyond their share of the device's memory go, the least recently used first.
TEST(RenderContextCache, IdleContextsStayWithinTheirShareOfTheDevice) {
    const HostImage frame(64, 36, 4, 0.4f);
    std::size_t oneContext = 0;
    {
        OwnedStream measured;
        renderFrame(measured.get(), frame, everyStageOn());
        oneContext = contextImageBytes(measured.get());
    }
    ASSERT_GT(oneContext, 0u);
    gpuRuntime::setDeviceMemorySize(oneContext * kRenderContextMemoryDivisor * 5 / 2);
    std::vector<std::unique_ptr<OwnedStream>> streams;
    for (int i = 0; i < 6; ++i) {
        streams.push_back(std::make_unique<OwnedStream>());
        renderFrame(streams.back()->get(), frame, everyStageOn());
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        EXPECT_LE(renderContexts.size(), 2u);
    }
    gpuRuntime::setDeviceMemorySize(std::size_t{8} << 30);
    EXPECT_NE(renderContextFor(streams.back()->get()), nullptr);
    EXPECT_NE(renderContextFor(streams[4]->get()), nullptr);
}

// Releasing a context waits for its own stream's work only: another stream held at a gate does
// not hold the release up.
TEST(RenderContextCache, ReleasingAContextWaitsForItsStreamOnly) {
    OwnedStream stream;
    renderFrame(stream.get(), HostImage(16, 8, 4, 0.4f), everyStageOn());
    OwnedStream held;
    DeviceFrame target(1, 1);
    StreamGate gate;
    gate.hold(held.get(), &target.pixels()->x, 1.0f);
    auto released = std::async(std::launch::async, [] { releaseRenderContexts(); });
    const bool returned = released.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    gate.open();
    released.wait();
    EXPECT_EQ(cudaStreamSynchronize(held.get()), cudaSuccess);
    EXPECT_TRUE(returned);
    EXPECT_EQ(renderContextFor(stream.get()), nullptr);
}

// A process that exits with contexts in the cache, without the unload action, leaves them to the
// process's end: nothing calls the GPU runtime after its teardown, which it would report on
// standard error.
TEST(RenderContextCache, AtExitWithoutUnloadNothingCallsTheTornDownRuntime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            cudaStream_t stream = nullptr;
            cudaStreamCreateWithFlags(&stream, cudaStreamNonBlocking);
            renderFrame(stream, HostImage(16, 8, 4, 0.4f), everyStageOn());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// Emptied between tests, the cache makes a new context, with its device list, for a stream it
// knew.
TEST(RenderContextCache, ReleasingEveryContextStartsAfresh) {
    OwnedStream stream;
    const HostImage frame(16, 8, 4, 0.4f);
    renderFrame(stream.get(), frame, everyStageOn());
    releaseRenderContexts();
    {
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        EXPECT_TRUE(renderContexts.empty());
    }
    LogCapture log;
    renderFrame(stream.get(), frame, everyStageOn());
    EXPECT_NE(log.newText().find("Timeline resolution called: 16x8"), std::string::npos);
}

} // namespace
