/*
 * Runs the frequency-separation combine kernel twice per case, once with its native CPU form
 * (ScopedCpuForms on) and once emulated thread by thread, and requires the two rebuilt frames to
 * match bit for bit, with any NaN matching any NaN. Each run builds its own level images and frame
 * from hostile pattern pixels in a fresh WorkImages, so nothing is shared between the two runs.
 * The parameterised sizes include single rows and columns, odd sizes, and residuals held at
 * reduced sizes.
 */
#include "FreqSepStageRig.h"

#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaFreqSepPixel.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One parameter set: the frame size, whether tone selection is on, and how far below the frame's
// size the residual is held.
struct FreqSepFormCase {
    int width;
    int height;
    bool toneSelect;
    // The residual kept this many 2x steps below the frame's size, band 1 one step when not 0.
    int residualSteps = 0;
};

// Lets gtest print a case readably in failure messages instead of dumping its bytes.
void PrintTo(const FreqSepFormCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << (c.toneSelect ? " tone selection" : "") << " residual "
        << c.residualSteps << " steps below";
}

// The combination, in place, of a frame and six levels of pixels with NaNs, infinities,
// denormals, huge and negative values, every band with a gain of its own.
HostImage combinedWith(bool cpuForms, const FreqSepFormCase& c) {
    // The forms switch stays in force until the function returns, so the launch, finishGpuWork and
    // the download all run under the same setting.
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    WorkImages images;
    FreqSepLevelSurfaces levels{};
    for (int level = 0; level < kFreqSepBands; ++level) {
        // The bool converts to 0 or 1, so band 1 drops one step only when the residual is reduced.
        // For {120, 72, true, 3}: residual 15x9, band 1 60x36, every other band 120x72.
        const int steps = level == 0 ? c.residualSteps : (level == 1 && c.residualSteps > 0);
        levels.steps[level] = steps;
        // The seed differs per level, so no two bands hold the same pixels and a swapped band
        // would show.
        levels.level[level] = images
                                  .add(patternImage(c.width >> steps, c.height >> steps, 4,
                                                    31 + static_cast<unsigned>(level), true))
                                  .surfObj;
    }
    VOR::MorvelaneModulesSettings settings = equalizerSettings();
    VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    // Signs and magnitudes differ per band, so each band's gain has its own visible effect.
    freqSep.gain1_32 = 0.5f;
    freqSep.gain1_16 = -0.7f;
    freqSep.gain1_8 = 1.3f;
    freqSep.gain1_4 = -1.0f;
    freqSep.gain1_2 = 2.0f;
    freqSep.gain1_1 = 0.25f;
    freqSep.lumaBlend = 0.4f;
    freqSep.toneSelectBool = c.toneSelect;
    freqSep.toneSelectVal = 3.0f;
    const CudaHelperStruct_TexSurf& frame =
        images.add(patternImage(c.width, c.height, 4, 41, true));
    // One thread per frame pixel; the frame is both read and written, and the level surfaces are
    // read at their own reduced sizes.
    MORVELANE_LAUNCH_PER_PIXEL(k_freqSepModule_Combine, nullptr, c.width, c.height, frame.surfObj,
                               levels, settings);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return downloadImage(frame);
}

class FreqSepCpuForm : public ::testing::TestWithParam<FreqSepFormCase> {};

TEST_P(FreqSepCpuForm, MatchesTheEmulatedKernelBitForBit) {
    EXPECT_TRUE(
        identicalBitsAnyNan(combinedWith(true, GetParam()), combinedWith(false, GetParam())));
}

INSTANTIATE_TEST_SUITE_P(
    HostileSizes, FreqSepCpuForm,
    ::testing::Values(FreqSepFormCase{1, 1, false}, FreqSepFormCase{1, 37, true},
                      FreqSepFormCase{37, 1, false}, FreqSepFormCase{3, 7, true},
                      FreqSepFormCase{33, 33, false}, FreqSepFormCase{127, 129, true},
                      FreqSepFormCase{2, 2, true, 1}, FreqSepFormCase{64, 36, false, 2},
                      FreqSepFormCase{120, 72, true, 3}));

} // namespace
