#include "DeviceFrame.h"
#include "DiffusionStageRig.h"
#include "GpuTestImages.h"

#include "processors/cuda/CudaKernel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

HostImage renderOnStream(cudaStream_t stream, const HostImage& source,
                         const VOR::MorvelaneModulesSettings& settings) {
    DeviceFrame src(source.width, source.height);
    DeviceFrame dst(source.width, source.height);
    src.upload(source);
    runCudaPipeline(stream, source.width, source.height, settings, src.pixels(), dst.pixels());
    EXPECT_EQ(cudaStreamSynchronize(stream), cudaSuccess);
    return dst.download();
}

// An opaque source within the working range, so that the input and output transforms hand the
// frame through unchanged.
HostImage opaqueFrame(int width, int height, unsigned seed) {
    HostImage frame = raisedToWorkingFloor(patternImage(width, height, 4, seed, false));
    for (int i = 0; i < width * height; ++i) {
        frame.values[i * 4 + 3] = 1.0f;
    }
    return frame;
}

// Frame after frame on one stream, the pipeline runs the stage with the frame's own record: its
// strength, its blur sizes (which the context re-tunes) and its frame size.
TEST(DiffusionInPipeline, EachFrameGetsTheStageWithItsOwnSettings) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    struct Frame {
        int width;
        int height;
        VOR::MorvelaneModulesSettings settings;
    };
    VOR::MorvelaneModulesSettings enhanced = diffusionSettings(1.5f, 4.0f, 1.4f, 0.8f);
    enhanced.diffusion.enhanceEnabled = true;
    enhanced.diffusion.saturationBoost = 1.7f;
    enhanced.diffusion.colorTemp = 40.0f;
    const Frame frames[] = {
        {24, 16, diffusionSettings(5.0f, 2.0f, 2.0f, 1.0f)},
        {24, 16, diffusionSettings(5.0f, 2.0f, 2.0f, 0.3f)},
        {24, 16, diffusionSettings(1.0f, 1.2f, 3.0f, 1.0f)},
        {24, 16, enhanced},
        {17, 9, enhanced},
    };
    unsigned seed = 1;
    for (const Frame& frame : frames) {
        SCOPED_TRACE("frame " + std::to_string(seed));
        const HostImage source = opaqueFrame(frame.width, frame.height, seed++);
        const HostImage rendered = renderOnStream(stream, source, frame.settings);
        DiffusionStageRig rig(frame.width, frame.height, frame.settings);
        const HostImage staged = rig.run(source, frame.settings);
        for (std::size_t i = 0; i < source.values.size(); ++i) {
            const float expected = i % 4 == 3 ? 1.0f : staged.values[i];
            ASSERT_TRUE(sameValue(rendered.values[i], expected))
                << "value " << i << ": " << rendered.values[i] << " instead of " << expected;
        }
    }
    cudaStreamDestroy(stream);
}

} // namespace
