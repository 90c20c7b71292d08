/*
 * Checks that the native CPU forms of three diffusion kernels give the same bits as their emulated
 * forms. diffusionKernelsWith runs the down-step, the expansion of the deepest level and the
 * in-place combination on seeded pattern images. It does this once with the native forms and once
 * with the emulated ones, chosen through ScopedCpuForms, and returns the three downloaded outputs.
 * The parameterized test then compares each pair with identicalBitsAnyNan. Each case gives a frame
 * size, how many 2x down-steps the deepest level lies below it, and whether the enhancement runs
 * inside the combination.
 */
#include "DiffusionStageRig.h"

#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaDiffusionPixel.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

using VOR::kDiffusionLevels;

// The frame's size and the deepest level's 2x down-steps below it, which divide the size.
struct DiffusionFormCase {
    int width;
    int height;
    int deepestSteps;
    bool enhance;
};

// Lets gtest print a case readably in failure messages, for example "2x74 steps 1 enhanced".
void PrintTo(const DiffusionFormCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " steps " << c.deepestSteps
        << (c.enhance ? " enhanced" : "");
}

// One downloaded output per kernel, in the order the kernels are launched.
struct DiffusionKernelResults {
    HostImage down;
    HostImage expanded;
    HostImage combined;
};

// The down-step, the expansion of the deepest level and the combination of seven levels at steps
// from 0 to the deepest, each on pixels with NaNs, infinities, denormals, huge and negative values.
DiffusionKernelResults diffusionKernelsWith(bool cpuForms, const DiffusionFormCase& c) {
    // Selects native or emulated forms from the flag for the launches in this call, so both runs
    // use the same inputs and differ only in the form.
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    const int w = c.width;
    const int h = c.height;
    const int deepest = c.deepestSteps;
    WorkImages images;
    // The down-step writes a w x h image from a 2w x 2h input, halving each side.
    const CudaHelperStruct_TexSurf& down = images.add(HostImage(w, h, 4));
    MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Down, nullptr, w, h,
                               images.add(patternImage(2 * w, 2 * h, 4, 3, true)).surfObj,
                               down.surfObj);
    const CudaHelperStruct_TexSurf& expanded = images.add(HostImage(w, h, 4));
    // The expansion's input is the deepest level's size. For the 24x56 case with 3 steps, it takes
    // 3x7 pixels up to 24x56.
    MORVELANE_LAUNCH_PER_PIXEL(
        k_diffusionModule_Expand, nullptr, w, h,
        images.add(patternImage(w >> deepest, h >> deepest, 4, 5, true)).surfObj, deepest,
        expanded.surfObj);
    DiffusionLevelSurfaces levels{};
    for (int level = 0; level < kDiffusionLevels; ++level) {
        // Levels go down one step for every two levels, capped at the deepest. With deepest 1 the
        // seven levels have steps 0, 0, 1, 1, 1, 1, 1.
        const int steps = std::min(level / 2, deepest);
        // The seed 7 + level gives each level different contents, so a level swapped with another
        // would show.
        levels.level[level] = images
                                  .add(patternImage(w >> steps, h >> steps, 4,
                                                    7 + static_cast<unsigned>(level), true))
                                  .surfObj;
        levels.steps[level] = steps;
        // The weight falls as 0.142 / (level + 1), and kept is its complement, so weight plus kept
        // is 1 for every level.
        levels.weight[level] = 0.142f / static_cast<float>(level + 1);
        levels.kept[level] = 1.0f - levels.weight[level];
    }
    // Radius 20 and sigma ratio 2; the enhancement is switched per case below.
    VOR::MorvelaneModulesSettings settings = diffusionSettings(20.0f, 2.0f, 1.5f, 0.7f);
    settings.diffusion.enhanceEnabled = c.enhance;
    // The combination reads and writes the frame in place, so downloading frame gives the combined
    // result.
    const CudaHelperStruct_TexSurf& frame = images.add(patternImage(w, h, 4, 17, true));
    MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Combine, nullptr, w, h, frame.surfObj, levels,
                               settings);
    // All three launches must finish without an error before their outputs are downloaded.
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return {downloadImage(down), downloadImage(expanded), downloadImage(frame)};
}

class DiffusionCpuForm : public ::testing::TestWithParam<DiffusionFormCase> {};

// The native forms of the down-step, the expansion and the in-place combination give the emulated
// kernels' bits, edge pixels of every up-step included.
TEST_P(DiffusionCpuForm, MatchesTheEmulatedKernelsBitForBit) {
    const DiffusionKernelResults native = diffusionKernelsWith(true, GetParam());
    const DiffusionKernelResults emulated = diffusionKernelsWith(false, GetParam());
    // The comparison tolerates differing NaNs, since the inputs carry NaNs.
    EXPECT_TRUE(identicalBitsAnyNan(native.down, emulated.down));
    EXPECT_TRUE(identicalBitsAnyNan(native.expanded, emulated.expanded));
    EXPECT_TRUE(identicalBitsAnyNan(native.combined, emulated.combined));
}

// Sizes of one pixel, odd sizes such as 37 and a wide 1032-pixel frame. Each size is divisible by
// 2 to the power of its deepest steps, for example 148 by 4 and 24 by 8.
INSTANTIATE_TEST_SUITE_P(
    HostileSizes, DiffusionCpuForm,
    ::testing::Values(DiffusionFormCase{1, 1, 0, false}, DiffusionFormCase{1, 37, 0, true},
                      DiffusionFormCase{37, 1, 0, false}, DiffusionFormCase{2, 74, 1, true},
                      DiffusionFormCase{148, 4, 2, false}, DiffusionFormCase{24, 56, 3, true},
                      DiffusionFormCase{34, 34, 1, false}, DiffusionFormCase{66, 130, 1, true},
                      DiffusionFormCase{1032, 4, 2, true}));

} // namespace
