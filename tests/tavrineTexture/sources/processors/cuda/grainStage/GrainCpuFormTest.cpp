#include "GpuTestImages.h"
#include "GrainRuns.h"
#include "processors/cuda/CudaGrainKernels.cuh"
#include "processors/cuda/CudaGrainStage.h"

#include "gpuRuntime/cpu/runtimeControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <ostream>
#include <string>

// The grain kernels' native CPU forms against the kernels emulated thread by thread, bit for bit,
// on hostile sizes, values and settings; and the whole grain look with the forms and without.

namespace {

using VOR::GrainImageReads;
using VOR::GrainLayerTables;
using VOR::GrainRandoms;
using VOR::GrainReadAxis;

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kDenormal = 1.0e-40f;

// The values that are neither NaN nor infinite.
std::size_t finiteValues(const HostImage& image) {
    std::size_t count = 0;
    for (const float v : image.values) {
        count += std::isfinite(v) ? 1 : 0;
    }
    return count;
}

// The image a launch leaves, with the kernels' forms on or emulated.
template <class Run> HostImage ranWith(bool cpuForms, const Run& run) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    WorkImages images;
    const CudaHelperStruct_TexSurf& result = run(images);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    return downloadImage(result);
}

// The form's image equals the emulation's bit for bit (any NaN for a NaN), and at least
// `finiteShare` of its values are finite, so that the comparison is not one of NaNs alone.
template <class Run> void expectFormMatchesEmulation(const Run& run, double finiteShare) {
    const HostImage form = ranWith(true, run);
    const HostImage emulated = ranWith(false, run);
    EXPECT_TRUE(identicalBitsAnyNan(form, emulated));
    EXPECT_GE(static_cast<double>(finiteValues(emulated)),
              finiteShare * static_cast<double>(emulated.values.size()));
}

// Draws as a frame's generator gives them, or with NaN, infinities, a denormal, huge and negative
// values among them.
GrainRandoms drawnRandoms() {
    return {{0.12f, 0.83f, 0.0f, 0.51f, 0.999f, 0.27f, 0.64f, 0.05f, 0.33f, 0.71f, 0.46f, 0.9f}};
}
GrainRandoms hostileRandoms() {
    return {
        {kNan, 0.83f, kInf, 0.51f, -kInf, 0.27f, kDenormal, 3.0e30f, -0.33f, 0.71f, 1.0f, -0.0f}};
}

// The default softening, one of the widest reach, one whose radii leave the limit on both sides,
// and one of hostile weights.
enum class Tables { Default, Widest, OutOfRange, Hostile };

GrainLayerTables layerTables(Tables kind) {
    switch (kind) {
    case Tables::Default:
        return VOR::grainLayerTables(grainOnlySettings().grain);
    case Tables::Widest:
        return {
            {3, 3, 3},
            {{0.4f, 0.2f, 0.07f, 0.03f}, {0.3f, 0.2f, 0.1f, 0.05f}, {0.5f, 0.2f, 0.04f, 0.01f}}};
    case Tables::OutOfRange:
        return {{0, 7, -2},
                {{1.0f, 0.5f, 0.5f, 0.5f}, {0.4f, 0.2f, 0.07f, 0.03f}, {1.0f, 1.0f, 1.0f, 1.0f}}};
    case Tables::Hostile:
        return {{1, 2, 3},
                {{kDenormal, -3.0e30f, 0.0f, 0.0f},
                 {0.5f, kNan, 0.1f, 0.0f},
                 {0.5f, 0.2f, -kInf, 0.1f}}};
    }
    return {};
}

std::string tablesName(Tables kind) {
    switch (kind) {
    case Tables::Default:
        return "default tables";
    case Tables::Widest:
        return "widest tables";
    case Tables::OutOfRange:
        return "radii out of range";
    case Tables::Hostile:
        return "hostile weights";
    }
    return "";
}

// ---- k_grainModule_Init: kept columns x field rows of a field `fieldWidth` wide.

struct InitCase {
    int width;
    int height;
    int fieldWidth;
    float scale;
    int channel;
    Tables tables;
    bool hostileDraws;
};

void PrintTo(const InitCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " field " << c.fieldWidth << " scale " << c.scale
        << " channel " << c.channel << ", " << tablesName(c.tables)
        << (c.hostileDraws ? ", hostile draws" : "");
}

class GrainInitForm : public ::testing::TestWithParam<InitCase> {};

TEST_P(GrainInitForm, MatchesTheEmulatedKernelBitForBit) {
    const InitCase c = GetParam();
    const GrainRandoms randoms = c.hostileDraws ? hostileRandoms() : drawnRandoms();
    const GrainImageReads reads{{c.fieldWidth, c.width, c.scale}, {c.height, c.height, 1.0f}};
    const auto run = [&](WorkImages& images) -> const CudaHelperStruct_TexSurf& {
        const CudaHelperStruct_TexSurf& rows = images.add(HostImage(c.width, c.height, 4, kNan));
        VOR::launchGrainInit(randoms, layerTables(c.tables), reads, c.channel, rows, nullptr);
        return rows;
    };
    // NaN draws or weights leave NaN noise in a layer: the other layers stay finite.
    const bool hostile = c.hostileDraws || c.tables == Tables::Hostile;
    expectFormMatchesEmulation(run, hostile ? 0.25 : 1.0);
}

// Scales from 1 up read the kept columns themselves (the field's edge repeating past a narrow
// field); below 1 they spread over a wider field, at 0.1 beyond the span a row's noise is made
// for at once; a negative scale reads the field's first column, a NaN scale the taps' way.
INSTANTIATE_TEST_SUITE_P(HostileSizesAndReads, GrainInitForm,
                         ::testing::Values(InitCase{1, 1, 1, 1.0f, 0, Tables::Default, false},
                                           InitCase{1, 37, 1, 2.0f, 1, Tables::Widest, false},
                                           InitCase{37, 1, 40, 1.5f, 0, Tables::Default, true},
                                           InitCase{33, 17, 30, 1.22f, 1, Tables::OutOfRange,
                                                    false},
                                           InitCase{127, 129, 130, 1.0f, 0, Tables::Hostile, false},
                                           InitCase{17, 33, 24, 0.7f, 1, Tables::Widest, false},
                                           InitCase{127, 5, 1270, 0.1f, 0, Tables::Default, false},
                                           InitCase{33, 3, 50, -2.0f, 1, Tables::Widest, false},
                                           InitCase{29, 7, 31, kNan, 0, Tables::Default, true},
                                           InitCase{600, 3, 604, 1.3f, 1, Tables::Widest, false},
                                           InitCase{600, 2, 857, 0.7f, 0, Tables::Default, false}));

// ---- k_grainModule_ShuffleLayers: a row image of field rows (and more) down to kept rows.

struct ShuffleCase {
    int width;
    int height;
    int fieldHeight;
    int rowImageHeight;
    float scale;
    Tables tables;
    bool specials;
};

void PrintTo(const ShuffleCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " of field rows " << c.fieldHeight << " in "
        << c.rowImageHeight << " scale " << c.scale << ", " << tablesName(c.tables)
        << (c.specials ? ", hostile pixels" : "");
}

class GrainShuffleForm : public ::testing::TestWithParam<ShuffleCase> {};

TEST_P(GrainShuffleForm, MatchesTheEmulatedKernelBitForBit) {
    const ShuffleCase c = GetParam();
    const GrainImageReads reads{{c.width, c.width, 1.0f}, {c.fieldHeight, c.height, c.scale}};
    const HostImage rowPixels = patternImage(c.width, c.rowImageHeight, 4, 61, c.specials);
    const auto run = [&](WorkImages& images) -> const CudaHelperStruct_TexSurf& {
        const CudaHelperStruct_TexSurf& rows = images.add(rowPixels);
        const CudaHelperStruct_TexSurf& grain = images.add(HostImage(c.width, c.height, 4, kNan));
        VOR::launchGrainShuffleLayers(layerTables(c.tables), reads, rows, grain, nullptr);
        return grain;
    };
    expectFormMatchesEmulation(run, c.specials || c.tables == Tables::Hostile ? 0.25 : 1.0);
}

// Taps-way scales read the kept rows themselves and the row image's edge beyond it, also past
// the field's rows when the row image holds more; smaller scales spread over a taller field.
INSTANTIATE_TEST_SUITE_P(
    HostileSizesAndReads, GrainShuffleForm,
    ::testing::Values(ShuffleCase{1, 1, 1, 1, 1.0f, Tables::Default, false},
                      ShuffleCase{1, 37, 37, 37, 2.0f, Tables::Widest, true},
                      ShuffleCase{37, 1, 1, 1, 1.5f, Tables::Widest, false},
                      ShuffleCase{17, 33, 33, 40, 1.22f, Tables::Default, true},
                      ShuffleCase{127, 129, 129, 129, 1.0f, Tables::OutOfRange, false},
                      ShuffleCase{33, 17, 25, 25, 0.7f, Tables::Widest, false},
                      ShuffleCase{5, 127, 1270, 1270, 0.1f, Tables::Hostile, false},
                      ShuffleCase{33, 9, 12, 12, -2.0f, Tables::Default, true},
                      ShuffleCase{600, 35, 35, 35, kNan, Tables::Widest, false}));

// ---- k_grainModule_Edges: an image at least the frame's size into the edge mask.

struct EdgesCase {
    int width;
    int height;
    int imageWidth;
    int imageHeight;
    bool specials;
};

void PrintTo(const EdgesCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " of " << c.imageWidth << "x" << c.imageHeight
        << (c.specials ? ", hostile pixels" : "");
}

class GrainEdgesForm : public ::testing::TestWithParam<EdgesCase> {};

TEST_P(GrainEdgesForm, MatchesTheEmulatedKernelBitForBit) {
    const EdgesCase c = GetParam();
    const HostImage codes = patternImage(c.imageWidth, c.imageHeight, 4, 67, c.specials);
    const auto run = [&](WorkImages& images) -> const CudaHelperStruct_TexSurf& {
        const CudaHelperStruct_TexSurf& image = images.add(codes);
        const CudaHelperStruct_TexSurf& edges = images.add(HostImage(c.width, c.height, 1, kNan));
        VOR::launchGrainEdges(c.width, c.height, image, edges, nullptr);
        return edges;
    };
    // Every gradient over a NaN or an infinity is NaN: with specials few pixels are free of them.
    expectFormMatchesEmulation(run, c.specials ? 0.05 : 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    HostileSizes, GrainEdgesForm,
    ::testing::Values(EdgesCase{1, 1, 1, 1, false}, EdgesCase{1, 37, 1, 37, true},
                      EdgesCase{37, 1, 37, 1, false}, EdgesCase{17, 33, 20, 38, false},
                      EdgesCase{33, 17, 33, 17, true}, EdgesCase{127, 129, 127, 129, false},
                      EdgesCase{600, 35, 601, 35, false}));

// ---- k_grainModule_Exec: the grain of two grain images added to the working image.

enum class Display { Image, SolidGrey, Gradient, SolidColor, EdgeGradient };

struct ExecCase {
    int width;
    int height;
    float scale1;
    float scale2;
    Display display;
    bool specials;
};

void PrintTo(const ExecCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " scales " << c.scale1 << ", " << c.scale2 << " display "
        << static_cast<int>(c.display) << (c.specials ? ", hostile pixels" : "");
}

VOR::MorvelaneModulesSettings displaySettings(Display display) {
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.edgeBlend = 0.8f;
    if (display != Display::Image) {
        settings.grain.visuEnabled = true;
        settings.grain.visualizeOptions = static_cast<int>(display) - 1;
    }
    return settings;
}

// A grain image's reads along one axis of `frameSize` pixels, and the size of the image kept:
// from scale 1 up (and for NaN) the frame's part of the field and a margin, below 1 the frame's
// own size, which the reads of one source pixel need.
GrainReadAxis execAxis(int frameSize, float scale) {
    if (grainDetail::resamplesWithTaps(scale)) {
        const int kept = static_cast<int>(static_cast<float>(frameSize) / scale) + 3;
        return {kept > 0 ? kept : 1, kept > 0 ? kept : 1, scale};
    }
    return {frameSize * 2, frameSize, scale};
}

class GrainExecForm : public ::testing::TestWithParam<ExecCase> {};

TEST_P(GrainExecForm, MatchesTheEmulatedKernelBitForBit) {
    const ExecCase c = GetParam();
    const GrainImageReads reads1{execAxis(c.width, c.scale1), execAxis(c.height, c.scale1)};
    const GrainImageReads reads2{execAxis(c.width, c.scale2), execAxis(c.height, c.scale2)};
    const HostImage codes = patternImage(c.width, c.height, 4, 71, c.specials);
    const HostImage edges = patternImage(c.width, c.height, 1, 73, c.specials);
    // Grain-sized values around 0.
    HostImage regular = patternImage(reads1.columns.extent, reads1.rows.extent, 4, 79, c.specials);
    HostImage large = patternImage(reads2.columns.extent, reads2.rows.extent, 4, 83, c.specials);
    for (HostImage* grain : {&regular, &large}) {
        for (float& v : grain->values) {
            v *= 0.05f;
        }
    }
    const VOR::MorvelaneModulesSettings settings = displaySettings(c.display);
    const auto run = [&](WorkImages& images) -> const CudaHelperStruct_TexSurf& {
        const CudaHelperStruct_TexSurf& image = images.add(codes);
        VOR::launchGrainExec(c.width, c.height, image, images.add(edges), images.add(regular),
                             reads1, images.add(large), reads2, settings, VOR::FrameOutput{},
                             nullptr);
        return image;
    };
    expectFormMatchesEmulation(run, c.specials ? 0.05 : 1.0);
}

// Scales above 1 spread over the taps, 1 takes the centre tap alone, below 1 one source pixel.
INSTANTIATE_TEST_SUITE_P(HostileSizesReadsAndDisplays, GrainExecForm,
                         ::testing::Values(ExecCase{1, 1, 1.22f, 1.7f, Display::Image, false},
                                           ExecCase{1, 37, 1.0f, 1.4f, Display::Image, true},
                                           ExecCase{37, 1, 0.6f, 0.84f, Display::Image, false},
                                           ExecCase{17, 33, 1.22f, 1.708f, Display::Image, false},
                                           ExecCase{33, 17, 0.5f, 2.5f, Display::Image, true},
                                           ExecCase{127, 129, 1.22f, 1.708f, Display::Image, false},
                                           ExecCase{33, 35, 1.3f, 0.7f, Display::SolidGrey, false},
                                           ExecCase{33, 35, 1.3f, 1.9f, Display::Gradient, true},
                                           ExecCase{33, 35, 0.9f, 1.9f, Display::SolidColor, false},
                                           ExecCase{33, 35, 1.3f, 1.9f, Display::EdgeGradient,
                                                    false},
                                           ExecCase{600, 3, 1.22f, 1.708f, Display::Image, false}));

// ---- The whole grain look, with the forms and emulated.

struct LookCase {
    int width;
    int height;
    float grainSize;
    bool specials;
};

void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.width << "x" << c.height << " grain size " << c.grainSize
        << (c.specials ? ", hostile pixels" : "");
}

GrainRender renderedWith(bool cpuForms, const HostImage& source,
                         const VOR::MorvelaneModulesSettings& settings) {
    const gpuRuntime::ScopedCpuForms forms(cpuForms);
    return renderWithGrain(source, settings);
}

class GrainLookForms : public ::testing::TestWithParam<LookCase> {};

TEST_P(GrainLookForms, MatchTheEmulatedKernelsBitForBit) {
    const LookCase c = GetParam();
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.size = c.grainSize;
    const HostImage source =
        c.specials ? patternImage(c.width, c.height, 4, 89, true) : acescctFrame(c.width, c.height);
    const GrainRender form = renderedWith(true, source, settings);
    const GrainRender emulated = renderedWith(false, source, settings);
    EXPECT_TRUE(identicalBitsAnyNan(form.working, emulated.working));
    EXPECT_TRUE(identicalBitsAnyNan(form.output, emulated.output));
    EXPECT_GE(static_cast<double>(finiteValues(emulated.working)),
              (c.specials ? 0.05 : 1.0) * static_cast<double>(emulated.working.values.size()));
}

INSTANTIATE_TEST_SUITE_P(
    HostileSizesAndGrainSizes, GrainLookForms,
    ::testing::Values(LookCase{1, 1, 1.22f, false}, LookCase{1, 37, 1.22f, false},
                      LookCase{37, 1, 0.6f, false}, LookCase{17, 33, 1.22f, true},
                      LookCase{127, 129, 1.22f, false}, LookCase{127, 129, 0.7f, false},
                      LookCase{97, 67, 2.6f, true}));

} // namespace
