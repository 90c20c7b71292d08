#include "DiffusionStageRig.h"
#include "GpuTestImages.h"

#include "processors/cuda/CudaColorTransforms.h"
#include "processors/cuda/RenderContextSizes.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using VOR::launchLinearization;
using VOR::launchLogarization;

constexpr int kLevels = 7;

struct Cascade {
    int width;
    int height;
    float radius;
    float sigmaRatio;
};

// The stage keeps a level at the reduced size its blur works at only where that is exact; these
// frames have levels kept at 1/2, 1/4 and 1/8, levels kept whole after reduced ones, and odd
// sizes whose reduced blurs leave the last row or column to the input.
const Cascade kCascades[] = {
    {64, 48, 5.0f, 2.0f}, {80, 60, 5.0f, 2.0f}, {70, 50, 5.0f, 2.0f},
    {33, 17, 5.0f, 2.0f}, {96, 8, 8.0f, 1.5f},  {40, 40, 0.7f, 3.0f},
};

// The image is uploaded and taken back; frees it on the way out.
struct DeviceImage {
    explicit DeviceImage(const HostImage& image) : surface(image.width, image.height, nullptr, 4) {
        uploadImage(surface, image);
    }
    ~DeviceImage() { surface.release(); }
    DeviceImage(const DeviceImage&) = delete;
    DeviceImage& operator=(const DeviceImage&) = delete;
    CudaHelperStruct_TexSurf surface;
};

// The cascade level by level at the frame's size, each blur by the blur helper alone, mixed and
// merged in single precision in the order of the formulas, and brought back to ACEScct by the
// stage's own conversion.
HostImage levelByLevel(const HostImage& frame, const VOR::MorvelaneModulesSettings& settings) {
    DeviceImage linear(frame);
    launchLinearization(frame.width, frame.height, linear.surface, nullptr);
    std::vector<HostImage> blurred;
    auto previous = std::make_unique<DeviceImage>(downloadImage(linear.surface));
    for (int level = 0; level < kLevels; ++level) {
        auto next = std::make_unique<DeviceImage>(HostImage(frame.width, frame.height, 4, 0.0f));
        CudaHelperStruct_GaussianFilter filter(
            nullptr, frame.width, frame.height, 4,
            diffusionFilterSigma(settings.diffusion, level,
                                 settings.globalSettings.resolutionFactor));
        filter.init();
        filter.apply(previous->surface, next->surface);
        blurred.push_back(downloadImage(next->surface));
        filter.release();
        previous = std::move(next);
    }
    HostImage input = downloadImage(linear.surface);
    HostImage result = input;
    const auto brighter = [](float a, float b, float f) { return a > b ? b + f * (a - b) : b; };
    for (int i = 0; i < frame.width * frame.height; ++i) {
        for (int c = 0; c < 3; ++c) {
            const float in = input.values[i * 4 + c];
            float mix = in;
            float brightest = in;
            for (int level = 0; level < kLevels; ++level) {
                const float weight =
                    0.142f / std::pow(settings.diffusion.weightRatio, static_cast<float>(level));
                const float previousMix = mix;
                mix = blurred[level].values[i * 4 + c] * weight + (1.0f - weight) * previousMix;
                if (level == 1) {
                    brightest = brighter(previousMix, mix, 1.0f);
                } else if (level >= 2) {
                    brightest = brighter(brightest, mix, 1.0f);
                }
            }
            result.values[i * 4 + c] = brighter(brightest, in, settings.diffusion.strength);
        }
        result.values[i * 4 + 3] = 1.0f;
    }
    DeviceImage out(result);
    launchLogarization(frame.width, frame.height, out.surface, nullptr);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return downloadImage(out.surface);
}

// Keeping the blur levels at their reduced sizes and mixing them in one pass changes no bit of
// the result: a down-step of an up-step gives back what the up-step started from.
TEST(DiffusionLevels, GiveWhatFullSizeLevelsGiveBitForBit) {
    for (const Cascade& cascade : kCascades) {
        SCOPED_TRACE(std::to_string(cascade.width) + "x" + std::to_string(cascade.height) +
                     " radius " + std::to_string(cascade.radius));
        const VOR::MorvelaneModulesSettings settings =
            diffusionSettings(cascade.radius, cascade.sigmaRatio, 1.7f, 0.8f);
        const HostImage frame = patternImage(cascade.width, cascade.height, 4, 17u, false);
        DiffusionStageRig rig(cascade.width, cascade.height, settings);
        EXPECT_TRUE(identicalBits(rig.run(frame, settings), levelByLevel(frame, settings)));
    }
}

} // namespace
