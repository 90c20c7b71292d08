/*
 * Checks lookStagesOf and copiesSourceUnchanged, which decide from the settings which of
 * diffusion, spatial equalizer, halation and grain run, and whether the frame is a plain copy of
 * its source. Each case starts from filledSettings, which has all four modules off, applies its
 * change, and compares the four flags and the copy decision. The rules shown are these. A band on
 * display, meaning showZone with a nonzero showZoneInt on an enabled equalizer, stops halation and
 * grain. Halation's selection display stops grain. A reduced render scale copies the source even
 * with every stage flagged.
 */
#include "PipelineRuns.h"
#include "processors/cuda/LookStages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using VOR::LookStages;

// The expected flags are brace-initialised in LookStages's member order, which the single-module
// cases show is diffusion, spatial equalizer, halation, grain.
struct StagesCase {
    const char* what;
    std::function<void(VOR::MorvelaneModulesSettings&)> change;
    LookStages expected;
    bool copiesSource;
};

// With nothing on, no stage runs and the frame is a copy of the source.
const StagesCase kCases[] = {
    {"every module off", [](VOR::MorvelaneModulesSettings&) {}, {false, false, false, false}, true},
    {"diffusion", [](auto& s) { s.diffusion.enabled = true; }, {true, false, false, false}, false},
    {"spatial equalizer",
     [](auto& s) { s.freqSep.enabled = true; },
     {false, true, false, false},
     false},
    {"halation", [](auto& s) { s.halation.enabled = true; }, {false, false, true, false}, false},
    {"grain", [](auto& s) { s.grain.enabled = true; }, {false, false, false, true}, false},
    {"all four",
     [](auto& s) {
         s.diffusion.enabled = s.freqSep.enabled = s.halation.enabled = s.grain.enabled = true;
     },
     {true, true, true, true},
     false},
    {"a band on display stops halation and grain",
     [](auto& s) {
         // Band 3 on display leaves only the equalizer running.
         s.freqSep.enabled = s.halation.enabled = s.grain.enabled = true;
         s.freqSep.showZone = true;
         s.freqSep.showZoneInt = 3;
     },
     {false, true, false, false},
     false},
    {"band 0 is no band display",
     [](auto& s) {
         // showZoneInt 0 counts as no band, so all three stages run.
         s.freqSep.enabled = s.halation.enabled = s.grain.enabled = true;
         s.freqSep.showZone = true;
         s.freqSep.showZoneInt = 0;
     },
     {false, true, true, true},
     false},
    {"a band number without show zone is no band display",
     [](auto& s) {
         // showZone off makes the band number irrelevant, so grain still runs.
         s.freqSep.enabled = s.grain.enabled = true;
         s.freqSep.showZone = false;
         s.freqSep.showZoneInt = 3;
     },
     {false, true, false, true},
     false},
    {"a band of a disabled equalizer is no band display",
     [](auto& s) {
         // With the equalizer off, its band settings stop nothing.
         s.halation.enabled = s.grain.enabled = true;
         s.freqSep.showZone = true;
         s.freqSep.showZoneInt = 3;
     },
     {false, false, true, true},
     false},
    {"the halation zone on display stops grain",
     [](auto& s) {
         s.halation.enabled = s.grain.enabled = true;
         s.halation.showSelection = true;
     },
     {false, false, true, false},
     false},
    {"the zone switch of a disabled halation does not",
     [](auto& s) {
         // With halation off, its selection display does not stop grain.
         s.grain.enabled = true;
         s.halation.showSelection = true;
     },
     {false, false, false, true},
     false},
    {"reduced render scale copies even with every module on",
     [](auto& s) {
         // The flags stay on while copiesSourceUnchanged is also true, so the two answers are
         // independent.
         s.diffusion.enabled = s.freqSep.enabled = s.halation.enabled = s.grain.enabled = true;
         s.renderScaleBelowOne = true;
     },
     {true, true, true, true},
     true},
};

TEST(LookStages, RunInOrderUnderTheirConditions) {
    for (const StagesCase& testCase : kCases) {
        SCOPED_TRACE(testCase.what);
        VOR::MorvelaneModulesSettings settings = filledSettings();
        testCase.change(settings);
        const LookStages stages = lookStagesOf(settings);
        EXPECT_EQ(stages.diffusion, testCase.expected.diffusion);
        EXPECT_EQ(stages.freqSep, testCase.expected.freqSep);
        EXPECT_EQ(stages.halation, testCase.expected.halation);
        EXPECT_EQ(stages.grain, testCase.expected.grain);
        EXPECT_EQ(copiesSourceUnchanged(settings), testCase.copiesSource);
    }
}

// A spatial-equalizer part that no module filled (the module failed to build) is switched on
// with blur strengths 0: the stage is skipped rather than blur with sigma 0, and on its own it
// leaves the frame a plain copy.
TEST(LookStages, SkipAnUnfilledSpatialEqualizer) {
    // Default-constructed settings have the equalizer enabled but unfilled, which is the case
    // under test.
    VOR::MorvelaneModulesSettings settings;
    ASSERT_TRUE(settings.freqSep.enabled);
    ASSERT_TRUE(isUnfilledFreqSepPart(settings.freqSep));
    EXPECT_FALSE(lookStagesOf(settings).freqSep);
    EXPECT_TRUE(copiesSourceUnchanged(settings));

    // Because the unfilled equalizer does not run, band 2 cannot be on display and halation is not
    // stopped.
    settings.halation.enabled = true;
    settings.freqSep.showZoneInt = 2;
    EXPECT_TRUE(lookStagesOf(settings).halation) << "no band can be on display";

    // A single nonzero blur strength is enough to make the part filled and bring its stage back.
    settings.freqSep.blur1_8 = 0.5f;
    EXPECT_FALSE(isUnfilledFreqSepPart(settings.freqSep));
    EXPECT_TRUE(lookStagesOf(settings).freqSep);
}

} // namespace
