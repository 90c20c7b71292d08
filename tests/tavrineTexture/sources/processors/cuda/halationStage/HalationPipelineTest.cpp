#include "DeviceFrame.h"
#include "GpuTestImages.h"
#include "PipelineRuns.h"
#include "HalationStageRig.h"

#include "processors/cuda/CudaKernel.h"

#include <gtest/gtest.h>

namespace {

// A spatial equalizer part as its module fills it, switched off.
VOR::MorvelaneModulesSettings pipelineSettings() {
    VOR::MorvelaneModulesSettings settings = halationSettings();
    VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    freqSep.enabled = false;
    freqSep.blur1_1 = 0.165f;
    freqSep.blur1_2 = 0.9f;
    freqSep.blur1_4 = 2.0f;
    freqSep.blur1_8 = 4.0f;
    freqSep.blur1_16 = 10.0f;
    freqSep.blur1_32 = 17.0f;
    return settings;
}

// In the frame pipeline the halation stage gives the frame its result; with "show halation zone"
// the frame is the glow alone and the grain stage, switched on, does not run.
TEST(HalationPipeline, ShowsTheGlowAloneAndSkipsGrain) {
    cudaStream_t stream = nullptr;
    ASSERT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    HostImage source = raisedToWorkingFloor(patternImage(27, 15, 4, 46u, false));
    for (std::size_t i = 3; i < source.values.size(); i += 4) {
        source.values[i] = 1.0f;
    }
    for (bool glowAlone : {false, true}) {
        SCOPED_TRACE(glowAlone ? "glow alone" : "frame with its glow");
        VOR::MorvelaneModulesSettings settings = pipelineSettings();
        settings.halation.showSelection = glowAlone;
        HalationStageRig rig(source.width, source.height, settings);
        const HostImage stageResult = rig.run(source, settings);
        const HostImage rendered = renderFrame(stream, source, settings);
        for (std::size_t i = 0; i < rendered.values.size(); ++i) {
            ASSERT_NEAR(rendered.values[i], stageResult.values[i],
                        1e-6 * (1.0f + std::fabs(stageResult.values[i])))
                << "value " << i;
        }
        if (glowAlone) {
            VOR::MorvelaneModulesSettings withGrain = settings;
            withGrain.grain.enabled = true;
            EXPECT_TRUE(identicalBits(renderFrame(stream, source, withGrain), rendered));
        }
    }
    cudaStreamDestroy(stream);
}

} // namespace
