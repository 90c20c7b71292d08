/*
 * Runs the linearization and logarization conversions and the framing transforms twice, once under
 * gpuRuntime::ScopedCpuForms(true) and once under ScopedCpuForms(false). The two runs must give
 * the same bits, with any NaN matching any NaN. Every check repeats over frame sizes with single
 * rows or columns, odd sizes and a wide frame. The pattern images include NaNs, infinities,
 * denormals and huge values.
 */
#include "GpuTestImages.h"
#include "TransformRuns.h"

#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaColorTransforms.h"

#include <gtest/gtest.h>

#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using VOR::launchLinearizationInto;

struct ConversionCase {
    int width;
    int height;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

// Linearization in place and into a second image, and logarization in place, all of the same
// pixels.
struct ConversionResults {
    HostImage linearInPlace;
    HostImage linearInto;
    HostImage codeInPlace;
};

// Both conversions of pixels with NaNs, infinities, denormals, huge and negative values, in place
// and the linearization also into another image.
ConversionResults conversionsWith(bool cpuForms, const ConversionCase& c) {
    // The scope lasts until the function returns, and the runs in the return statement are
    // evaluated before it ends, so every run here uses the chosen form.
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    const HostImage pixels = patternImage(c.width, c.height, 4, 61, true);
    WorkImages images;
    // An empty destination; target is kept so that what launchLinearizationInto writes can be
    // downloaded.
    const CudaHelperStruct_TexSurf& target = images.add(HostImage(c.width, c.height, 4));
    launchLinearizationInto(c.width, c.height, images.add(pixels), target, nullptr);
    // The launch into the second image must finish without error before its target is read back.
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return {runLinearization(pixels), downloadImage(target), runLogarization(pixels)};
}

class ConversionCpuForms : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionCpuForms, MatchTheEmulatedKernelsBitForBit) {
    const ConversionResults native = conversionsWith(true, GetParam());
    const ConversionResults emulated = conversionsWith(false, GetParam());
    EXPECT_TRUE(identicalBitsAnyNan(native.linearInPlace, emulated.linearInPlace));
    EXPECT_TRUE(identicalBitsAnyNan(native.linearInto, emulated.linearInto));
    EXPECT_TRUE(identicalBitsAnyNan(native.codeInPlace, emulated.codeInPlace));
}

INSTANTIATE_TEST_SUITE_P(HostileSizes, ConversionCpuForms,
                         ::testing::Values(ConversionCase{1, 1}, ConversionCase{1, 37},
                                           ConversionCase{37, 1}, ConversionCase{3, 7},
                                           ConversionCase{33, 33}, ConversionCase{1030, 5}));

// The transforms that frame the look, colour-managed or not and with a region of interest whose
// bands are shown or not, on sources and working images full of specials and on finite ones.
TEST_P(ConversionCpuForms, FramingTransformsMatchTheEmulatedKernelsBitForBit) {
    const ConversionCase& c = GetParam();
    // Unmanaged; colour-managed with code 3 (gamut compression on) and code 7 (off); and two
    // regions of interest, one with its bands shown and one hidden.
    const VOR::MorvelaneModulesSettings looks[] = {
        VOR::MorvelaneModulesSettings(), colourManaged(3, true), colourManaged(7, false),
        regionOfInterest(2.0f, 1.2f, 0.1f, 0.0f, true),
        regionOfInterest(1.0f, 0.8f, -0.2f, 0.3f, false)};
    for (bool specials : {false, true}) {
        const HostImage source = patternImage(c.width, c.height, 4, 63, specials);
        // A seed that differs from the source's, so the output transform blends two unlike images.
        const HostImage working = patternImage(c.width, c.height, 4, 65, specials);
        for (std::size_t look = 0; look < std::size(looks); ++look) {
            SCOPED_TRACE("look " + std::to_string(look) + (specials ? ", specials" : ""));
            // The scope sits inside the lambda, so all three runs, built into the vector before it
            // returns, use the same form.
            const auto transformsWith = [&](bool cpuForms) {
                const gpuRuntime::ScopedCpuForms forms(cpuForms);
                return std::vector<HostImage>{runInitModule(source, looks[look]),
                                              runInitModuleLinear(source, looks[look]),
                                              runOutModule(working, source, looks[look])};
            };
            const std::vector<HostImage> native = transformsWith(true);
            const std::vector<HostImage> emulated = transformsWith(false);
            // Run 0 is the input transform, run 1 its linear form, run 2 the output transform.
            for (std::size_t run = 0; run < native.size(); ++run) {
                EXPECT_TRUE(identicalBitsAnyNan(native[run], emulated[run])) << "run " << run;
            }
        }
    }
}

} // namespace
