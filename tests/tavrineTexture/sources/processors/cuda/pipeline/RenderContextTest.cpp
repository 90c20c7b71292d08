/*
 * Tests the per-stream CUDA render context. It checks what the context logs on a first frame, on a
 * new size and on a repeated frame, and that each stream gets its own context. A settings change
 * must retune only the Gaussian sigmas of its own group and never re-make the frame images. The
 * context caches the setting parts of the last frame that ran each stage, makes helpers and images
 * only for stages that run, and grainImageSize sizes the grain images. Tuning snapshots every
 * filter's sigma plus imageB's address. The tests compare such snapshots through one
 * renderContextFor pointer held across frames.
 */
#include "LogCapture.h"
#include "PipelineRuns.h"
#include "processors/cuda/RenderContextSizes.h"

#include <gtest/gtest.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace {

using VOR::CudaRenderContext;
using VOR::ImageSize;

// The default settings leave the unfilled equalizer skipped, so this frame exercises only the
// context's set-up and logging.
TEST(RenderContextLog, FirstFrameListsTheDevicesThenANewSizeOnlyItsSize) {
    LogCapture log;
    OwnedStream stream;
    renderFrame(stream.get(), HostImage(1920, 1080, 4, 0.5f), VOR::MorvelaneModulesSettings());
    const std::string first = log.newText();
    EXPECT_TRUE(std::regex_search(first, std::regex(R"(\[info\] GPU device\(s\) count: \d+\n)")))
        << first;
    EXPECT_NE(first.find("[info] GPU #0 name: "), std::string::npos) << first;
    const std::string lastLine = "[info] Timeline resolution called: 1920x1080\n";
    ASSERT_GE(first.size(), lastLine.size());
    // The device lines come first, and the resolution line must be the last one the first frame
    // writes.
    EXPECT_EQ(first.substr(first.size() - lastLine.size()), lastLine);

    renderFrame(stream.get(), HostImage(64, 36, 4, 0.5f), VOR::MorvelaneModulesSettings());
    // On a new size only this line is written, with no device list; the same size again writes
    // nothing.
    EXPECT_EQ(log.newText(), "[info] Timeline resolution changed: 64x36\n");

    renderFrame(stream.get(), HostImage(64, 36, 4, 0.5f), VOR::MorvelaneModulesSettings());
    EXPECT_EQ(log.newText(), "");
}

TEST(RenderContextLog, EachStreamGetsItsOwnContextAndDeviceList) {
    LogCapture log;
    OwnedStream first;
    OwnedStream second;
    renderFrame(first.get(), HostImage(24, 16, 4, 0.5f), VOR::MorvelaneModulesSettings());
    renderFrame(second.get(), HostImage(16, 24, 4, 0.5f), VOR::MorvelaneModulesSettings());
    const std::string text = log.newText();
    // Each stream lists the devices itself, so the device count line appears twice for two
    // streams.
    EXPECT_EQ(occurrences(text, "GPU device(s) count: "), 2u) << text;
    EXPECT_EQ(occurrences(text, "Timeline resolution called: 24x16\n"), 1u) << text;
    EXPECT_EQ(occurrences(text, "Timeline resolution called: 16x24\n"), 1u) << text;

    const CudaRenderContext* firstContext = renderContextFor(first.get());
    const CudaRenderContext* secondContext = renderContextFor(second.get());
    ASSERT_NE(firstContext, nullptr);
    ASSERT_NE(secondContext, nullptr);
    EXPECT_NE(firstContext, secondContext);
    // Each context records the width of its own stream's frame: 24 for the first, 16 for the
    // second.
    EXPECT_EQ(firstContext->width, 24);
    EXPECT_EQ(secondContext->width, 16);
}

// What the change detection may touch, helper by helper.
struct Tuning {
    // One sigma per diffusion filter, in the context's order.
    std::vector<float> diffusion;
    std::vector<float> freqSep;
    float halation;
    float edge;
    // imageB's address, compared only to detect re-made frame images and never dereferenced.
    const void* frameImage;
};

// Every filter pointer is dereferenced, so the context must have run every stage; the retune test
// builds it with everyStageOn for that reason.
Tuning tuningOf(const CudaRenderContext& context) {
    Tuning tuning{};
    for (const CudaHelperStruct_GaussianFilter* filter : context.diffusionFilters) {
        tuning.diffusion.push_back(filter->sigma);
    }
    for (const CudaHelperStruct_GaussianFilter* filter : context.freqSepFilters) {
        tuning.freqSep.push_back(filter->sigma);
    }
    tuning.halation = context.halationFilter->sigma;
    tuning.edge = context.edgeFilter->sigma;
    tuning.frameImage = context.imageB;
    return tuning;
}

constexpr int kWidth = 64;
constexpr int kHeight = 36;

struct RetuneCase {
    const char* what;
    std::function<void(VOR::MorvelaneModulesSettings&)> change;
    std::function<void(Tuning&)> expectedChange;
};

// The base sigmas under everyStageOn: diffusion doubles from 5 to 320 over seven filters, and the
// equalizer halves from 32 to 1 over six.
const std::vector<float> kBaseDiffusion = {5, 10, 20, 40, 80, 160, 320};
const std::vector<float> kBaseFreqSep = {32, 16, 8, 4, 2, 1};

// Each case applies one change and edits the base snapshot by what should move; an empty edit
// means nothing may change.
const RetuneCase kRetuneCases[] = {
    {"diffusion radius", [](auto& s) { s.diffusion.radius = 6.0f; },
     [](Tuning& t) { t.diffusion = {6, 12, 24, 48, 96, 192, 384}; }},
    {"diffusion strength is read by the stage only", [](auto& s) { s.diffusion.strength = 0.3f; },
     [](Tuning&) {}},
    {"halo vs flare re-sets the same sigmas", [](auto& s) { s.diffusion.haloVsFlare = 0.5f; },
     [](Tuning&) {}},
    {"one band blur", [](auto& s) { s.freqSep.blur1_4 = 5.0f; },
     [](Tuning& t) { t.freqSep[3] = 5.0f; }},
    {"frequency threshold", [](auto& s) { s.freqSep.threshold = 2.0f; },
     [](Tuning& t) { t.freqSep = {64, 32, 16, 8, 4, 2}; }},
    {"halation spread", [](auto& s) { s.halation.spatialStrength = 3.0f; },
     [](Tuning& t) { t.halation = 3.0f; }},
    {"halation zone display", [](auto& s) { s.halation.showSelection = true; }, [](Tuning&) {}},
    {"grain edge blur", [](auto& s) { s.grain.edgeBlur = 0.25f; },
     [](Tuning& t) { t.edge = 0.25f; }},
    {"grain softness is read by the stage only",
     [](auto& s) { s.grain.spatialGlobalOffset = 1.0f; }, [](Tuning&) {}},
    {"low-light grain size is read by the stage only",
     [](auto& s) { s.grain.separationStrength = 1.0f; }, [](Tuning&) {}},
    {"grain size above 1 is read by the stage only", [](auto& s) { s.grain.size = 1.5f; },
     [](Tuning&) {}},
    {"grain size below 1 is read by the stage only", [](auto& s) { s.grain.size = 0.5f; },
     [](Tuning&) {}},
    {"grain seed is read by the stage only", [](auto& s) { s.grain.seed = 9; }, [](Tuning&) {}},
    {"resolution factor 2 doubles every blur's sigma",
     [](auto& s) { s.globalSettings.resolutionFactor = 2.0f; },
     [](Tuning& t) {
         // Factor 2 doubles all sigmas: halation goes from 5 to 10, and the edge from 0.1 to 0.2.
         t.diffusion = {10, 20, 40, 80, 160, 320, 640};
         t.freqSep = {64, 32, 16, 8, 4, 2};
         t.halation = 10.0f;
         t.edge = 0.2f;
     }},
    {"resolution factor 0.5 brings the grain size below 1",
     [](auto& s) { s.globalSettings.resolutionFactor = 0.5f; },
     [](Tuning& t) {
         // Factor 0.5 halves them all, so the smallest equalizer sigma becomes 0.5.
         t.diffusion = {2.5f, 5, 10, 20, 40, 80, 160};
         t.freqSep = {16, 8, 4, 2, 1, 0.5f};
         t.halation = 2.5f;
         t.edge = 0.05f;
     }},
};

void expectSameTuning(const Tuning& actual, const Tuning& expected) {
    EXPECT_EQ(actual.diffusion, expected.diffusion);
    EXPECT_EQ(actual.freqSep, expected.freqSep);
    EXPECT_EQ(actual.halation, expected.halation);
    // The edge sigma is compared within float tolerance, while the other sigmas must match
    // exactly.
    EXPECT_FLOAT_EQ(actual.edge, expected.edge);
    EXPECT_EQ(actual.frameImage, expected.frameImage) << "frame images were re-made";
}

// Each stream below is new, so every case starts from a context built for the base settings.
TEST(RenderContextRetune, ChangedSettingsRetuneOnlyTheirGroup) {
    const HostImage frame(kWidth, kHeight, 4, 0.4f);
    for (const RetuneCase& retune : kRetuneCases) {
        SCOPED_TRACE(retune.what);
        // A fresh stream per case gives a new context built for the base settings.
        OwnedStream stream;
        renderFrame(stream.get(), frame, everyStageOn());
        const CudaRenderContext* context = renderContextFor(stream.get());
        ASSERT_NE(context, nullptr);
        Tuning expected = tuningOf(*context);
        ASSERT_EQ(expected.diffusion, kBaseDiffusion);
        ASSERT_EQ(expected.freqSep, kBaseFreqSep);

        VOR::MorvelaneModulesSettings changed = everyStageOn();
        retune.change(changed);
        renderFrame(stream.get(), frame, changed);
        // The snapshot taken before the change becomes the expectation, once the case's edit is
        // applied to it.
        retune.expectedChange(expected);
        expectSameTuning(tuningOf(*context), expected);

        const std::string settled = describeContext(*context);
        renderFrame(stream.get(), frame, changed);
        // A second frame with the changed settings must leave the context's description as it was
        // after the first.
        EXPECT_EQ(describeContext(*context), settled) << "the same frame again changed the context";
    }
}

// Each cached part is the record's part of the last full-scale frame that ran its stage: the
// part the stage's helpers were last set up with.
TEST(RenderContextRetune, CachesThePartsOfTheLastFrameThatRanEachStage) {
    OwnedStream stream;
    const HostImage frame(kWidth, kHeight, 4, 0.4f);
    renderFrame(stream.get(), frame, everyStageOn());
    VOR::MorvelaneModulesSettings changed = everyStageOn();
    changed.diffusion.strength = 0.3f;
    // Halation is off for this frame, so its cached part keeps the first frame's blend and enabled
    // flag, while diffusion ran and took strength 0.3.
    changed.halation.enabled = false;
    changed.halation.blend = 0.7f;
    renderFrame(stream.get(), frame, changed);
    const CudaRenderContext* context = renderContextFor(stream.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->diffusion.strength, 0.3f);
    EXPECT_EQ(context->halation.blend, everyStageOn().halation.blend);
    EXPECT_EQ(context->halation.enabled, true);
}

// A stage that has never run has no helpers, and the frame binds only the images of the stages it
// runs.
TEST(RenderContextRetune, MakesTheHelpersAndImagesOfTheStagesThatRun) {
    OwnedStream stream;
    const HostImage frame(kWidth, kHeight, 4, 0.4f);
    VOR::MorvelaneModulesSettings halationOnly = filledSettings();
    halationOnly.halation.enabled = true;
    // With only halation on, the halation filter and imageA exist, while the diffusion, equalizer,
    // edge, level and grain parts stay null.
    renderFrame(stream.get(), frame, halationOnly);
    const CudaRenderContext* context = renderContextFor(stream.get());
    ASSERT_NE(context, nullptr);
    EXPECT_NE(context->halationFilter, nullptr);
    EXPECT_EQ(context->diffusionFilters[0], nullptr);
    EXPECT_EQ(context->freqSepFilters[0], nullptr);
    EXPECT_EQ(context->edgeFilter, nullptr);
    EXPECT_NE(context->imageA, nullptr);
    EXPECT_EQ(context->levelImages[0], nullptr);
    EXPECT_EQ(context->grainImage1, nullptr);
}

struct GrainSizeCase {
    int width;
    int height;
    float size;
    float res;
    ImageSize expected;
};

// P = grain size x resolution factor; below 1 the grain images hold the frame divided by P,
// truncated, otherwise the frame.
TEST(GrainSize, FollowsTheGrainScale) {
    // Example: 100x50 at P 0.8 gives 125 and 62.5 truncated to 62. 64x36 at P 1.22 x 0.5 = 0.61
    // gives 104 and 59. A P of 0 or below keeps the frame size, and 1e-30 is expected at
    // 2147483647, the largest int.
    const GrainSizeCase cases[] = {
        {1920, 1080, 0.5f, 1.0f, {3840, 2160}},
        {1920, 1080, 1.2f, 1.0f, {1920, 1080}},
        {1920, 1080, 1.0f, 1.0f, {1920, 1080}},
        {100, 50, 0.8f, 1.0f, {125, 62}},
        {64, 36, 1.22f, 0.5f, {104, 59}},
        {64, 36, 0.25f, 2.0f, {128, 72}},
        {1, 1, 0.9f, 1.0f, {1, 1}},
        {3, 7, 0.5f, 1.0f, {6, 14}},
        {64, 36, 0.0f, 1.0f, {64, 36}},
        {64, 36, -0.5f, 1.0f, {64, 36}},
        {64, 36, 1e-30f, 1.0f, {2147483647, 2147483647}},
    };
    for (const GrainSizeCase& testCase : cases) {
        VOR::GrainModuleSettings grain;
        grain.size = testCase.size;
        // The resolution factor is passed separately and multiplies the grain size to give P.
        const ImageSize size = grainImageSize(testCase.width, testCase.height, grain, testCase.res);
        EXPECT_EQ(size.width, testCase.expected.width) << testCase.size << " x " << testCase.res;
        EXPECT_EQ(size.height, testCase.expected.height) << testCase.size << " x " << testCase.res;
    }
}

TEST(GrainSize, SizesTheGrainImagesByWhatTheResamplingReads) {
    OwnedStream stream;
    VOR::MorvelaneModulesSettings settings = everyStageOn();
    settings.grain.size = 0.8f;
    renderFrame(stream.get(), HostImage(100, 50, 4, 0.4f), settings);
    const CudaRenderContext* context = renderContextFor(stream.get());
    ASSERT_NE(context, nullptr);
    // The grain-size field is 125 x 62; the regular grain's resampling by 0.8 reads one field
    // pixel per frame pixel, so its images keep 100 columns, and 50 rows after the softening.
    EXPECT_EQ(context->grainRows1->width, 100);
    // The rows pass keeps all 62 rows of the grain-size field; only the softened image drops to
    // the frame's 50.
    EXPECT_EQ(context->grainRows1->height, 62);
    EXPECT_EQ(context->grainImage1->width, 100);
    EXPECT_EQ(context->grainImage1->height, 50);
    EXPECT_EQ(context->grainRows2->height, 62);
    // The edge mask follows the frame's width rather than the field's width of 125.
    EXPECT_EQ(context->edgeMask->width, 100);
}

} // namespace
