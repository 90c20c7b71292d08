/*
 * Checks that two instances of the effect, rendering at the same time on one shared CUDA stream,
 * give frames bit-identical to rendering alone. First, each instance's 24 frames are rendered one
 * by one, each on a fresh stream, as the reference. Then two threads render the same sources and
 * settings on one non-blocking stream and compare every float. Sources and settings change with
 * frame and instance, so calls on the shared stream keep switching frame sizes and enabled
 * modules.
 */
#include "DeviceFrame.h"
#include "PipelineRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 24;

// Two instances of the effect with different looks and frame sizes: every frame of one retunes
// the shared context away from the other's settings.
VOR::MorvelaneModulesSettings instanceSettings(int instance, int frame) {
    // Starts from filledSettings and switches modules by frame number: for instance 0, frame 3
    // gets radius 0.5 and grain on; for instance 1, halation is on only on frames 1, 5, 9 and so
    // on.
    VOR::MorvelaneModulesSettings settings = filledSettings();
    if (instance == 0) {
        settings.diffusion.enabled = true;
        settings.diffusion.radius = frame % 2 == 0 ? 5.0f : 0.5f;
        settings.halation.enabled = true;
        settings.grain.enabled = frame % 3 == 0;
    } else {
        settings.freqSep.enabled = true;
        settings.freqSep.threshold = frame % 2 == 0 ? 1.0f : 0.4f;
        settings.grain.enabled = true;
        settings.grain.size = 0.7f;
        settings.grain.seed = frame;
        settings.halation.enabled = frame % 4 == 1;
        settings.halation.spatialStrength = 0.6f;
    }
    return settings;
}

HostImage instanceSource(int instance, int frame) {
    // The two sizes differ (40x24 against 33x29, four channels each). The fourth channel stays at
    // 1 and the others ramp with index and frame: instance 1, frame 2, index 5 gives 0.05 + 0.014
    // + 0.1 = 0.164.
    HostImage source(instance == 0 ? 40 : 33, instance == 0 ? 24 : 29, 4);
    for (std::size_t i = 0; i < source.values.size(); ++i) {
        source.values[i] = i % 4 == 3 ? 1.0f
                                      : 0.05f + 0.002f * static_cast<float>((i + frame) % 400) +
                                            0.1f * static_cast<float>(instance);
    }
    return source;
}

std::vector<HostImage> renderedAlone(int instance) {
    std::vector<HostImage> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        // A new stream for every frame, so each reference frame is rendered with nothing else on
        // its stream.
        OwnedStream alone;
        frames.push_back(renderFrame(alone.get(), instanceSource(instance, frame),
                                     instanceSettings(instance, frame)));
    }
    return frames;
}

void renderInstance(cudaStream_t stream, int instance, const std::vector<HostImage>& expected,
                    std::string& failure) {
    // The loop stops at the first mismatch, so each failure string reports only one value.
    for (int frame = 0; frame < kFrames && failure.empty(); ++frame) {
        const HostImage result =
            renderFrame(stream, instanceSource(instance, frame), instanceSettings(instance, frame));
        const std::vector<float>& want = expected[static_cast<std::size_t>(frame)].values;
        for (std::size_t i = 0; i < want.size(); ++i) {
            // memcmp compares bits, so a value must match exactly and not just within a tolerance.
            if (std::memcmp(&result.values[i], &want[i], sizeof(float)) != 0) {
                failure = "instance " + std::to_string(instance) + " frame " +
                          std::to_string(frame) + " value " + std::to_string(i) + ": " +
                          std::to_string(result.values[i]) + " instead of " +
                          std::to_string(want[i]);
                break;
            }
        }
    }
}

// Two instances rendering at once on one stream share its context; each frame must still come
// out exactly as it does alone.
TEST(SharedStream, TwoInstancesOnOneStreamRenderAsAlone) {
    const std::vector<HostImage> first = renderedAlone(0);
    const std::vector<HostImage> second = renderedAlone(1);
    // Both threads are handed this one stream and render on it at once.
    OwnedStream shared(cudaStreamNonBlocking);
    std::string firstFailure;
    std::string secondFailure;
    std::thread one(renderInstance, shared.get(), 0, std::cref(first), std::ref(firstFailure));
    std::thread two(renderInstance, shared.get(), 1, std::cref(second), std::ref(secondFailure));
    one.join();
    two.join();
    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(secondFailure, "");
}

} // namespace
