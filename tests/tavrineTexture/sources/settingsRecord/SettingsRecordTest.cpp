#include "MorvelaneModulesSettings.h"

#include <gtest/gtest.h>

#include <type_traits>

// A bitwise copy of the record must be a valid kernel argument; where each field lies is checked
// against nvcc by settingsRecordLayoutOnDevice.
static_assert(std::is_standard_layout<VOR::MorvelaneModulesSettings>::value);
static_assert(std::is_trivially_copyable<VOR::MorvelaneModulesSettings>::value);

namespace {

// What every render sees when no module could be built: no colour conversion, every look module
// off except the spatial equalizer.
TEST(MorvelaneModulesSettings, RecordWithoutModulesConvertsNothingAndRunsOnlyTheSpatialEqualizer) {
    const VOR::MorvelaneModulesSettings settings;

    EXPECT_FALSE(settings.globalSettings.cmsEnabled);
    EXPECT_EQ(settings.globalSettings.cmsColorSpace, 0);
    EXPECT_TRUE(settings.globalSettings.rgcEnabled);
    EXPECT_EQ(settings.globalSettings.resolutionFactor, 1.0f);
    EXPECT_TRUE(settings.freqSep.enabled);
    EXPECT_FALSE(settings.halation.enabled);
    EXPECT_FALSE(settings.diffusion.enabled);
    EXPECT_FALSE(settings.grain.enabled);
    EXPECT_EQ(settings.grain.timeStep, 1);
    EXPECT_FALSE(settings.renderScaleBelowOne);
}

// The pipeline recognises a spatial-equalizer part that no module filled by its blur strengths:
// the parameters start at 0.01, the defaults are 0.
TEST(MorvelaneModulesSettings, UnfilledSpatialEqualizerPartHasNoBlurStrength) {
    const VOR::FreqSepModuleSettings freqSep;
    const float blurStrengths[] = {freqSep.blur1_1, freqSep.blur1_2,  freqSep.blur1_4,
                                   freqSep.blur1_8, freqSep.blur1_16, freqSep.blur1_32};

    EXPECT_TRUE(freqSep.enabled);
    EXPECT_TRUE(freqSep.showZone);
    EXPECT_EQ(freqSep.showZoneInt, 0);
    for (float strength : blurStrengths) {
        EXPECT_EQ(strength, 0.0f);
    }
}

} // namespace
