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

} // namespace
