#include "DeviceFrame.h"
#include "LogCapture.h"
#include "PipelineRuns.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace {

std::size_t contextImageBytes(cudaStream_t stream) {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    const auto found = renderContexts.find(stream);
    return found == renderContexts.end() ? 0 : found->second.images.bytes();
}

std::size_t contextImageCount(cudaStream_t stream) {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    const auto found = renderContexts.find(stream);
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

// After a new frame size the images of the old size go within two frames, so that a context
// never holds two sizes for long; an image of the old frame's that has the new size (here a
// half-size blur image of 80x60) goes when it has been idle for a while.
TEST(RenderContextMemory, ANewFrameSizeReleasesTheOldSizesImages) {
    OwnedStream fresh;
    const HostImage small(40, 30, 4, 0.4f);
    renderFrame(fresh.get(), small, everyStageOn());
    const std::size_t smallBytes = contextImageBytes(fresh.get());
    const std::size_t oneImage = 40 * 30 * sizeof(float4);

    OwnedStream stream;
    renderFrame(stream.get(), HostImage(80, 60, 4, 0.4f), everyStageOn());
    for (int i = 0; i < 3; ++i) {
        renderFrame(stream.get(), small, everyStageOn());
    }
    EXPECT_LE(contextImageBytes(stream.get()), smallBytes + oneImage);
    for (int i = 0; i < 30; ++i) {
        renderFrame(stream.get(), small, everyStageOn());
    }
    EXPECT_EQ(contextImageBytes(stream.get()), smallBytes);
}

TEST(RenderContextCache, StaysWithinItsBound) {
    std::vector<std::unique_ptr<OwnedStream>> streams;
    for (std::size_t i = 0; i < kMaxRenderContexts + 3; ++i) {
        streams.push_back(std::make_unique<OwnedStream>());
        renderFrame(streams.back()->get(), HostImage(16, 8, 4, 0.4f), everyStageOn());
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        EXPECT_LE(renderContexts.size(), kMaxRenderContexts);
    }
    // The most recent are kept.
    EXPECT_NE(renderContextFor(streams.back()->get()), nullptr);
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
