#include "GpuTestImages.h"
#include "TransformRuns.h"

#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaColorTransforms.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using VOR::launchLinearizationInto;

struct ConversionCase {
    int width;
    int height;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height;
}

struct ConversionResults {
    HostImage linearInPlace;
    HostImage linearInto;
    HostImage codeInPlace;
};

// Both conversions of pixels with NaNs, infinities, denormals, huge and negative values, in place
// and the linearization also into another image.
ConversionResults conversionsWith(bool cpuForms, const ConversionCase& c) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    const HostImage pixels = patternImage(c.width, c.height, 4, 61, true);
    WorkImages images;
    const CudaHelperStruct_TexSurf& target = images.add(HostImage(c.width, c.height, 4));
    launchLinearizationInto(c.width, c.height, images.add(pixels), target, nullptr);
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

} // namespace
