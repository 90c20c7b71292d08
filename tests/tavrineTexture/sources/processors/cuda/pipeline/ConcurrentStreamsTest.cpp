#include "DeviceFrame.h"
#include "PipelineRuns.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kFrames = 8;

// Frames alternate between two sizes and two tunings, so that every frame after the first
// re-tunes and resizes the stream's context while the other thread does the same with its own.
VOR::MorvelaneModulesSettings frameSettings(int frame, int cameraCode) {
    VOR::MorvelaneModulesSettings settings = filledSettings();
    settings.diffusion.enabled = frame % 3 != 2;
    settings.globalSettings.cmsEnabled = true;
    settings.globalSettings.cmsColorSpace = cameraCode;
    settings.globalSettings.rgcEnabled = false;
    settings.globalSettings.resolutionFactor = frame % 2 == 0 ? 1.0f : 0.5f;
    settings.grain.size = frame % 4 < 2 ? 1.22f : 0.6f;
    return settings;
}

HostImage sourceFrame(int width, int frame) {
    HostImage source(width + (frame % 2) * 8, 24, 4);
    for (std::size_t i = 0; i < source.values.size(); ++i) {
        source.values[i] = i % 4 == 3 ? 1.0f : 0.1f + 0.001f * static_cast<float>(i % 500);
    }
    return source;
}

// The frames of one thread rendered alone, one after the other, on a stream of their own.
std::vector<HostImage> renderedAlone(int width, int cameraCode) {
    OwnedStream alone;
    std::vector<HostImage> frames;
    for (int frame = 0; frame < kFrames; ++frame) {
        frames.push_back(
            renderFrame(alone.get(), sourceFrame(width, frame), frameSettings(frame, cameraCode)));
    }
    return frames;
}

// Rendering beside another thread must give every frame exactly as it comes alone.
void renderFrames(cudaStream_t stream, int width, int cameraCode,
                  const std::vector<HostImage>& expected, std::string& failure) {
    for (int frame = 0; frame < kFrames && failure.empty(); ++frame) {
        const HostImage result =
            renderFrame(stream, sourceFrame(width, frame), frameSettings(frame, cameraCode));
        const std::vector<float>& want = expected[static_cast<std::size_t>(frame)].values;
        for (std::size_t i = 0; i < want.size(); ++i) {
            if (std::memcmp(&result.values[i], &want[i], sizeof(float)) != 0) {
                failure = "frame " + std::to_string(frame) + " value " + std::to_string(i) + ": " +
                          std::to_string(result.values[i]) + " instead of " +
                          std::to_string(want[i]);
                break;
            }
        }
    }
}

TEST(ConcurrentStreams, TwoThreadsRenderOnTwoStreamsAtOnce) {
    OwnedStream first;
    OwnedStream second;
    std::string firstFailure;
    std::string secondFailure;
    const std::vector<HostImage> firstExpected = renderedAlone(40, 2);
    const std::vector<HostImage> secondExpected = renderedAlone(48, 6);
    std::thread firstThread(renderFrames, first.get(), 40, 2, std::cref(firstExpected),
                            std::ref(firstFailure));
    std::thread secondThread(renderFrames, second.get(), 48, 6, std::cref(secondExpected),
                             std::ref(secondFailure));
    firstThread.join();
    secondThread.join();
    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(secondFailure, "");
    EXPECT_NE(renderContextFor(first.get()), renderContextFor(second.get()));
}

} // namespace
