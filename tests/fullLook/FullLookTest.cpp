// One 1920x1080 frame with all four look modules on, through the test host on a stream of the
// GPU runtime: it finishes and every value it writes is finite.

#include "HostRender.h"
#include "gpuRuntime/cudaRuntime.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <ofxImageEffect.h>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// ACEScct code value of a linear AP1 value, written out independently of the plug-in.
double acescctOf(double linear) {
    if (linear <= 0.0078125) {
        return 10.5402377416545 * linear + 0.0729055341958355;
    }
    return (std::log2(linear) + 9.72) / 17.52;
}

// Bands of blacks, mid-greys, a ramp of highlights up to 16 linear and saturated colours.
ofxhost::Frame testChart() {
    const double saturated[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                   {1, 1, 0}, {0, 1, 1}, {1, 0, 1}};
    ofxhost::Frame frame(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        const int band = y * 4 / kHeight;
        for (int x = 0; x < kWidth; ++x) {
            double linear[3] = {0.0, 0.0, 0.0};
            if (band == 1) {
                linear[0] = linear[1] = linear[2] = 0.18;
            } else if (band == 2) {
                linear[0] = linear[1] = linear[2] = 16.0 * x / (kWidth - 1);
            } else if (band == 3) {
                const double* colour = saturated[x * 6 / kWidth];
                for (int c = 0; c < 3; ++c) {
                    linear[c] = colour[c] * 4.0;
                }
            }
            float* pixel = frame.pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                pixel[c] = static_cast<float>(acescctOf(linear[c]));
            }
            pixel[3] = 1.0f;
        }
    }
    return frame;
}

TEST(FullLook, AFullSizeFrameWithEveryModuleOnIsFinite) {
    ofxhost::Host host;
    ofxhost::Instance& instance =
        host.loadBundle(MORVELANE_BUNDLE).plugin().createInstance(kOfxImageEffectContextFilter);
    for (const char* module : {"freqSep", "halation", "diffusion", "grain"}) {
        instance.setValue(std::string(module) + "_enabled", true);
    }

    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = testChart();

    const ofxhost::Frame output = instance.renderFrame(request, cudaHostSettings(stream)).output;
    cudaStreamDestroy(stream);

    ASSERT_EQ(output.width, kWidth);
    ASSERT_EQ(output.height, kHeight);
    std::size_t nonFinite = 0;
    for (float value : output.pixels) {
        nonFinite += std::isfinite(value) ? 0 : 1;
    }
    EXPECT_EQ(nonFinite, 0u);
}

} // namespace
