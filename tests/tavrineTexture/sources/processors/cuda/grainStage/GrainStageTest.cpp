/*
 * GPU tests of the grain stage through the full pipeline on the shared test stream. They cover
 * repeatability at a fixed render time, which render times share a noise pattern under step,
 * offset and seed, pass-through when blend is 0, grain sizes below 1, tiny frames, and frames
 * queued behind one another. Most cases render with renderWithGrain. They compare images bit for
 * bit with identicalBits, or require a largest difference above 0.01 to count images as different.
 */
#include "StreamGate.h"
#include "DeviceFrame.h"
#include "GrainRuns.h"
#include "GrainStatistics.h"
#include "LogCapture.h"
#include "processors/cuda/CudaKernel.h"
#include "processors/cuda/RenderContexts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <string>
#include <utility>

namespace {

using VOR::CudaRenderContext;
using VOR::renderContextKey;
using VOR::renderContexts;
using VOR::renderContextsMutex;

TEST(GrainStage, SameTimeAndSettingsGiveTheSameGrain) {
    const HostImage source = acescctFrame(24, 16);
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.renderTime = 42.0f;
    const GrainRender first = renderWithGrain(source, settings);
    const GrainRender second = renderWithGrain(source, settings);
    EXPECT_TRUE(identicalBits(second.working, first.working));
    EXPECT_TRUE(identicalBits(second.output, first.output));
    // Without this check, two renders with no visible grain would pass the equality checks
    // trivially.
    EXPECT_GT(largestDifference(first.output, source), 0.01f) << "the frame has grain";
}

// The four grain settings that, in these cases, decide which noise pattern a frame draws.
struct FrameTime {
    float renderTime;
    int timeStep;
    int timeOffset;
    int seed;
};

// Two frame times and whether their working images must be identical bit for bit or differ by more
// than 0.01.
struct PatternCase {
    const char* what;
    FrameTime a;
    FrameTime b;
    bool samePattern;
};

// Reading the cases with step 2: times 10 and 11 share a pattern and 11 and 12 do not. Offset 1
// moves the pairing to 11 and 12. Seed 1 at time 10 gives the pattern of seed 0 at time 11.
const PatternCase kPatterns[] = {
    {"step 1: 10.0 and 11.9 differ", {10.0f, 1, 0, 0}, {11.9f, 1, 0, 0}, false},
    {"step 1: 11.0 and 11.9 match", {11.0f, 1, 0, 0}, {11.9f, 1, 0, 0}, true},
    {"step 2: 10 and 11 match", {10.0f, 2, 0, 0}, {11.0f, 2, 0, 0}, true},
    {"step 2: 12 and 13 match", {12.0f, 2, 0, 0}, {13.0f, 2, 0, 0}, true},
    {"step 2: 11 and 12 differ", {11.0f, 2, 0, 0}, {12.0f, 2, 0, 0}, false},
    {"step 2 offset 1: 11 and 12 match", {11.0f, 2, 1, 0}, {12.0f, 2, 1, 0}, true},
    {"step 2 offset 1: 10 and 11 differ", {10.0f, 2, 1, 0}, {11.0f, 2, 1, 0}, false},
    {"seed 1 at 10 is seed 0 at 11", {10.0f, 1, 0, 1}, {11.0f, 1, 0, 0}, true},
    {"seed 1 at 10 is not seed 0 at 10", {10.0f, 1, 0, 1}, {10.0f, 1, 0, 0}, false},
    {"-0.5 truncates to 0", {-0.5f, 1, 0, 0}, {0.0f, 1, 0, 0}, true},
    {"-1.5 wraps, and seed 1 brings it to 0", {-1.5f, 1, 0, 1}, {0.0f, 1, 0, 0}, true},
    {"-1.5 is not 0", {-1.5f, 1, 0, 0}, {0.0f, 1, 0, 0}, false},
};

// Starts from strong grain, so that two different patterns differ by well over the 0.01 threshold.
VOR::MorvelaneModulesSettings atTime(const FrameTime& time) {
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.renderTime = time.renderTime;
    settings.grain.timeStep = time.timeStep;
    settings.grain.timeOffset = time.timeOffset;
    settings.grain.seed = time.seed;
    return settings;
}

TEST(GrainStage, RenderTimesShareAPatternByStepOffsetAndSeed) {
    const HostImage source = acescctFrame(20, 12);
    for (const PatternCase& testCase : kPatterns) {
        SCOPED_TRACE(testCase.what);
        // Compares working images, where the grain is still in ACEScct, not the output frame.
        const HostImage a = renderWithGrain(source, atTime(testCase.a)).working;
        const HostImage b = renderWithGrain(source, atTime(testCase.b)).working;
        if (testCase.samePattern) {
            EXPECT_TRUE(identicalBits(a, b));
        } else {
            EXPECT_GT(largestDifference(a, b), 0.01f);
        }
    }
}

// Where there is no grain the stage gives the image back as it came, in ACEScct, with alpha 1.
TEST(GrainStage, WithoutGrainTheImageComesBackUnchanged) {
    // Alpha 0.4 on the source, while the stage must return alpha 1, so the alpha check cannot pass
    // by copying.
    const HostImage source = acescctFrame(20, 12, 0.4f);
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.blend = 0.0f;
    const HostImage working = renderWithGrain(source, settings).working;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // RGB gets a 1e-5 tolerance, but alpha must be exactly 1.
                ASSERT_NEAR(working.at(x, y, c), source.at(x, y, c), 1e-5)
                    << "pixel " << x << "," << y << " channel " << c;
            }
            ASSERT_EQ(working.at(x, y, 3), 1.0f);
        }
    }
}

// A grain size below 1 makes grain images larger than the frame, and the resampling brings all of
// them back onto the frame: the grain covers the bottom-right as it does the top-left.
TEST(GrainStage, GrainSizesBelowOneEnlargeTheGrainField) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 24;
    struct SizeCase {
        float size;
        int grainWidth;
        int grainHeight;
    };
    // The expected grain field is the frame size divided by the grain size, rounded down. 40 / 0.7
    // = 57.1 gives 57, and 24 / 0.7 = 34.3 gives 34. Size 1.2 keeps the frame's 40 x 24.
    const SizeCase sizes[] = {{0.5f, 80, 48}, {0.7f, 57, 34}, {1.2f, kWidth, kHeight}};
    for (const SizeCase& size : sizes) {
        SCOPED_TRACE("grain size " + std::to_string(size.size));
        LogCapture log;
        VOR::MorvelaneModulesSettings settings = greyDisplaySettings();
        settings.grain.size = size.size;
        const HostImage grain = grainOnGrey(settings, kWidth, kHeight);
        // A render that logs an error fails this case even if its pixels look right.
        EXPECT_EQ(log.newText().find("[error]"), std::string::npos);
        {
            // Reads the context the last render left, under the same lock the renderer uses.
            std::lock_guard<std::mutex> lock(renderContextsMutex);
            const CudaRenderContext& context =
                renderContexts.at(renderContextKey(0, grainTestStream()));
            // The row images keep every row of the grain-size field; below scale 1 a grain image
            // keeps one pixel per frame pixel.
            for (const CudaHelperStruct_TexSurf* rows : {context.grainRows1, context.grainRows2}) {
                EXPECT_EQ(rows->height, size.grainHeight);
                // The row images' height is exact, but their width may be smaller than the grain
                // field's.
                EXPECT_LE(rows->width, size.grainWidth);
            }
            // Only below size 1 is grain image 1 brought to exactly the frame's size.
            if (size.size < 1.0f) {
                EXPECT_EQ(context.grainImage1->width, kWidth);
                EXPECT_EQ(context.grainImage1->height, kHeight);
            }
        }
        const int halfWidth = grain.width / 2;
        const int halfHeight = grain.height / 2;
        // Green-channel variance in the top-left and bottom-right quarters. With a top-left of
        // 3e-4, the bottom-right must fall between 1e-4 and 9e-4.
        const double topLeft =
            variance(channelOf(croppedTo(grain, 0, 0, halfWidth, halfHeight), 1));
        const double bottomRight =
            variance(channelOf(croppedTo(grain, halfWidth, halfHeight, halfWidth, halfHeight), 1));
        EXPECT_GT(topLeft, 1e-5);
        EXPECT_GT(bottomRight, topLeft / 3.0);
        EXPECT_LT(bottomRight, topLeft * 3.0);
    }
}

// Small and odd frames render without a fault, and the grain keeps finite pixels finite.
TEST(GrainStage, SmallFramesRender) {
    // A single pixel, a single column, a single row and an odd-sized frame.
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 7}, {7, 1}, {3, 7}};
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        const GrainRender render =
            renderWithGrain(acescctFrame(width, height), strongGrainSettings());
        // Every output value, alpha included, must be finite.
        for (const float v : render.output.values) {
            EXPECT_TRUE(std::isfinite(v));
        }
    }
}

// Frames are only queued: a frame still waiting on the stream must keep the draws of its own
// render time when the next frame draws its numbers.
TEST(GrainStage, FramesQueuedBackToBackUseTheirOwnDraws) {
    constexpr int kWidth = 24;
    constexpr int kHeight = 16;
    const HostImage source = acescctFrame(kWidth, kHeight);
    VOR::MorvelaneModulesSettings first = strongGrainSettings();
    first.grain.renderTime = 10.0f;
    VOR::MorvelaneModulesSettings second = strongGrainSettings();
    second.grain.renderTime = 20.0f;
    const HostImage firstAlone = renderWithGrain(source, first).output;
    const HostImage secondAlone = renderWithGrain(source, second).output;
    // The two render times must give different frames; otherwise swapped draws could not be told
    // apart below.
    ASSERT_GT(largestDifference(firstAlone, secondAlone), 0.01f);

    const cudaStream_t stream = grainTestStream();
    DeviceFrame src(kWidth, kHeight);
    DeviceFrame firstOut(kWidth, kHeight);
    DeviceFrame secondOut(kWidth, kHeight);
    src.upload(source);
    // Where the gate kernel writes once it is let through.
    DeviceFrame gateTarget(1, 1);
    StreamGate gate;
    // Queues a kernel that waits on the stream until the gate is opened. Both pipeline runs below
    // are therefore queued behind it before any of their GPU work starts.
    gate.hold(stream, &gateTarget.pixels()->x, 1.0f);
    runCudaPipeline(stream, kWidth, kHeight, first, src.pixels(), firstOut.pixels());
    runCudaPipeline(stream, kWidth, kHeight, second, src.pixels(), secondOut.pixels());
    // Opened only after both frames are queued, so the second frame draws its numbers while the
    // first is still waiting.
    gate.open();
    ASSERT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    EXPECT_TRUE(identicalBits(firstOut.download(), firstAlone));
    EXPECT_TRUE(identicalBits(secondOut.download(), secondAlone));
}

} // namespace
