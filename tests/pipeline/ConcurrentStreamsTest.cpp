#include "DeviceFrame.h"
#include "PipelineRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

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

// The look stages leave the frame as it is for now, so every frame comes back as its source,
// through the colour transforms or as a plain copy.
void renderFrames(cudaStream_t stream, int width, int cameraCode, std::string& failure) {
    for (int frame = 0; frame < kFrames && failure.empty(); ++frame) {
        const int frameWidth = width + (frame % 2) * 8;
        HostImage source(frameWidth, 24, 4);
        for (std::size_t i = 0; i < source.values.size(); ++i) {
            source.values[i] = i % 4 == 3 ? 1.0f : 0.1f + 0.001f * static_cast<float>(i % 500);
        }
        const HostImage result = renderFrame(stream, source, frameSettings(frame, cameraCode));
        for (std::size_t i = 0; i < source.values.size(); ++i) {
            if (!(std::fabs(result.values[i] - source.values[i]) <= 1e-4f)) {
                failure = "frame " + std::to_string(frame) + " value " + std::to_string(i) + ": " +
                          std::to_string(result.values[i]);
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
    std::thread firstThread(renderFrames, first.get(), 40, 2, std::ref(firstFailure));
    std::thread secondThread(renderFrames, second.get(), 48, 6, std::ref(secondFailure));
    firstThread.join();
    secondThread.join();
    EXPECT_EQ(firstFailure, "");
    EXPECT_EQ(secondFailure, "");
    EXPECT_NE(renderContextFor(first.get()), renderContextFor(second.get()));
}

} // namespace
