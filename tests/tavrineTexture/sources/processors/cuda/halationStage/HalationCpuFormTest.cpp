#include "HalationStageRig.h"

#include "gpuRuntime/cpu/runtimeControl.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct HalationFormCase {
    int width;
    int height;
    bool glowAlone;
    float deltaHue;
};

void PrintTo(const HalationFormCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.glowAlone ? " glow alone" : "") << " hue "
        << c.deltaHue;
}

// The kernel on a frame and a blur of pixels with NaNs, infinities, denormals, huge and negative
// values.
HostImage halationWith(bool cpuForms, const HalationFormCase& c) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    VOR::MorvelaneModulesSettings settings = halationSettings();
    settings.halation.showSelection = c.glowAlone;
    settings.halation.deltaHue = c.deltaHue;
    return runHalationKernel(patternImage(c.width, c.height, 4, 51, true),
                             patternImage(c.width, c.height, 4, 53, true), settings);
}

class HalationCpuForm : public ::testing::TestWithParam<HalationFormCase> {};

TEST_P(HalationCpuForm, MatchesTheEmulatedKernelBitForBit) {
    EXPECT_TRUE(
        identicalBitsAnyNan(halationWith(true, GetParam()), halationWith(false, GetParam())));
}

INSTANTIATE_TEST_SUITE_P(HostileSizes, HalationCpuForm,
                         ::testing::Values(HalationFormCase{1, 1, false, 0.0f},
                                           HalationFormCase{1, 37, true, -1.0f},
                                           HalationFormCase{37, 1, false, 1.0f},
                                           HalationFormCase{3, 7, true, 0.3f},
                                           HalationFormCase{33, 33, false, -0.6f},
                                           HalationFormCase{127, 129, false, 0.0f}));

struct HalationStageCase {
    int width;
    int height;
    float resolutionFactor;
    float spatialStrength;
};

void PrintTo(const HalationStageCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " resolution " << c.resolutionFactor << " spread "
        << c.spatialStrength;
}

class HalationStageForms : public ::testing::TestWithParam<HalationStageCase> {};

// The whole stage, its blur's last pass finishing the halation where the blur allows it, gives the
// emulated kernels' bits, on finite frames and on frames with specials.
TEST_P(HalationStageForms, MatchTheEmulatedKernelsBitForBit) {
    const HalationStageCase& c = GetParam();
    VOR::MorvelaneModulesSettings settings = halationSettings();
    settings.halation.spatialStrength = c.spatialStrength;
    settings.globalSettings.resolutionFactor = c.resolutionFactor;
    for (bool specials : {false, true}) {
        SCOPED_TRACE(specials ? "specials" : "finite values");
        const HostImage frame = patternImage(c.width, c.height, 4, 57, specials);
        const auto stageWith = [&](bool cpuForms) {
            const gpuRuntime::ScopedCpuForms forms(cpuForms);
            HalationStageRig rig(c.width, c.height, settings);
            return rig.run(frame, settings);
        };
        EXPECT_TRUE(identicalBitsAnyNan(stageWith(true), stageWith(false)));
    }
}

// A table blur and a reduced one of odd size end in a pass of their own; a full-size analytic
// blur ends in its vertical pass, an even-sized reduced one in its up step.
INSTANTIATE_TEST_SUITE_P(BlurModes, HalationStageForms,
                         ::testing::Values(HalationStageCase{1, 1, 1.0f, 3.0f},
                                           HalationStageCase{17, 33, 1.0f, 0.4f},
                                           HalationStageCase{38, 30, 1.5f, 3.0f},
                                           HalationStageCase{64, 48, 8.0f, 5.0f},
                                           HalationStageCase{66, 46, 4.5f, 5.0f},
                                           HalationStageCase{65, 47, 4.5f, 5.0f}));

} // namespace
