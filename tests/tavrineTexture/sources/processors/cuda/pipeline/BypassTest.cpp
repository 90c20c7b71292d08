#include "DeviceFrame.h"
#include "HostileSizes.h"
#include "PipelineRuns.h"
#include "TransformRuns.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using VOR::CudaRenderContext;

struct BypassCase {
    const char* what;
    std::function<void(VOR::MorvelaneModulesSettings&)> change;
};

// Colour management and the region of interest act only around the look stages: with none of
// them to run, nothing converts or masks the frame.
const BypassCase kEveryModuleOff[] = {
    {"no module built", [](VOR::MorvelaneModulesSettings&) {}},
    {"every module off", [](VOR::MorvelaneModulesSettings& s) { s = filledSettings(); }},
    {"colour management on",
     [](VOR::MorvelaneModulesSettings& s) {
         s = filledSettings();
         s.globalSettings.cmsEnabled = true;
         s.globalSettings.cmsColorSpace = 3;
     }},
    {"region of interest shown",
     [](VOR::MorvelaneModulesSettings& s) { s = regionOfInterest(2.39f, 2.0f, 0.1f, 0.1f, true); }},
    {"both, spatial equalizer part unfilled",
     [](VOR::MorvelaneModulesSettings& s) {
         s = regionOfInterest(1.33f, 1.0f, 0.0f, 0.0f, true);
         s.globalSettings.cmsEnabled = true;
         s.globalSettings.cmsColorSpace = 1;
     }},
};

TEST(Bypass, EveryModuleOffCopiesTheSourceBitForBit) {
    OwnedStream stream;
    for (const BypassCase& testCase : kEveryModuleOff) {
        VOR::MorvelaneModulesSettings settings;
        testCase.change(settings);
        for (const FrameSize& size : kHostileSizes) {
            SCOPED_TRACE(std::string(testCase.what) + ", " + sizeText(size));
            const HostImage source = patternImage(size.width, size.height, 4, 17, true);
            EXPECT_TRUE(identicalBits(renderFrame(stream.get(), source, settings), source));
        }
    }
}

VOR::MorvelaneModulesSettings everyModuleOn() {
    VOR::MorvelaneModulesSettings settings = everyStageOn();
    settings.globalSettings.cmsEnabled = true;
    settings.globalSettings.cmsColorSpace = 5;
    settings.globalSettings.roiActive = true;
    settings.globalSettings.roiRatio = 2.39f;
    return settings;
}

// A reduced-scale frame is a copy of the source and leaves the stream's context exactly as the
// last full-scale frame set it up, even with another size and other settings.
TEST(Bypass, ReducedScaleCopiesAndLeavesAKnownContextUntouched) {
    OwnedStream stream;
    const VOR::MorvelaneModulesSettings fullScale = everyModuleOn();
    renderFrame(stream.get(), patternImage(40, 30, 4, 1, false), fullScale);
    const CudaRenderContext* context = renderContextFor(stream.get());
    ASSERT_NE(context, nullptr);
    const std::string before = describeContext(*context);

    VOR::MorvelaneModulesSettings reduced = everyModuleOn();
    reduced.renderScaleBelowOne = true;
    reduced.globalSettings.resolutionFactor = 0.5f;
    reduced.diffusion.radius = 9.0f;
    reduced.freqSep.blur1_4 = 7.0f;
    reduced.halation.spatialStrength = 3.0f;
    reduced.grain.size = 0.5f;
    const HostImage source = patternImage(20, 15, 4, 2, true);
    EXPECT_TRUE(identicalBits(renderFrame(stream.get(), source, reduced), source));
    EXPECT_EQ(describeContext(*context), before);
}

// The first frame of a stream makes its context even at a reduced scale, at that frame's size but
// without any image, since a copy works in none; the next full-scale frame makes the images at
// full size.
TEST(Bypass, ReducedScaleFirstFrameMakesTheContextAtItsSize) {
    OwnedStream stream;
    VOR::MorvelaneModulesSettings reduced = everyModuleOn();
    reduced.renderScaleBelowOne = true;
    const HostImage small = patternImage(20, 15, 4, 3, true);
    EXPECT_TRUE(identicalBits(renderFrame(stream.get(), small, reduced), small));
    const CudaRenderContext* context = renderContextFor(stream.get());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->width, 20);
    EXPECT_EQ(context->height, 15);
    EXPECT_EQ(context->imageB, nullptr);
    EXPECT_EQ(context->images.imageCount(), 0u);

    renderFrame(stream.get(), patternImage(40, 30, 4, 4, false), everyModuleOn());
    EXPECT_EQ(context->width, 40);
    EXPECT_EQ(context->height, 30);
    EXPECT_EQ(context->imageB->width, 40);
    EXPECT_EQ(context->imageB->height, 30);
}

} // namespace
