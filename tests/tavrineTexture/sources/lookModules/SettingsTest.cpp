// The frame settings record that the look modules fill from their parameters at a render time.

#include "ProbeHost.h"

#include <string>
#include <vector>

namespace {

// One field of the record beside what it should hold.
struct Field {
    const char* name;
    float actual;
    float expected;
};

// Derived values are computed in double precision before narrowing, so they may sit an ulp away
// from the float nearest the decimal.
void expectFields(const std::vector<Field>& fields) {
    // EXPECT_FLOAT_EQ accepts a difference of a few ulps, which covers the narrowing described
    // above.
    for (const Field& field : fields) {
        EXPECT_FLOAT_EQ(field.actual, field.expected) << field.name;
    }
}

class Settings : public ProbeHost {
protected:
    // A new instance has every module off, as AModuleThatIsOffStillFillsItsPart shows. Switching
    // the module on lets the default tests expect enabled to be true.
    void switchOn(const std::vector<std::string>& modules) {
        for (const std::string& module : modules) {
            instance.setValue(module + "_enabled", true);
        }
    }
};

TEST_F(Settings, DiffusionDefaultsReachTheRecord) {
    switchOn({"diffusion"});
    const VOR::DiffusionModuleSettings diffusion = settingsAt(0.0).diffusion;
    EXPECT_TRUE(diffusion.enabled);
    EXPECT_FALSE(diffusion.enhanceEnabled);
    // Both ratios are derived from haloVsFlare, and at its default of 0.5 both come out at exactly
    // 2.
    EXPECT_FLOAT_EQ(diffusion.sigmaRatio, 2.0f);
    EXPECT_FLOAT_EQ(diffusion.weightRatio, 2.0f);
    expectFields({
        {"radius", diffusion.radius, 5.0f},
        {"strength", diffusion.strength, 1.0f},
        {"haloVsFlare", diffusion.haloVsFlare, 0.5f},
        {"highlightSeparation", diffusion.highlightSeparation, 2.5f},
        {"saturationBoost", diffusion.saturationBoost, 1.0f},
        {"colorTemp", diffusion.colorTemp, 0.0f},
    });
}

TEST_F(Settings, SpatialEqualizerDefaultsReachTheRecordWithTheHiddenGamma) {
    switchOn({"freqSep"});
    const VOR::FreqSepModuleSettings freqSep = settingsAt(0.0).freqSep;
    EXPECT_TRUE(freqSep.enabled);
    EXPECT_FALSE(freqSep.showZone);
    // The record holds the zone display twice, as a flag and as an integer, and the two hold
    // different defaults.
    EXPECT_EQ(freqSep.showZoneInt, 1);
    EXPECT_TRUE(freqSep.toneSelectBool);
    expectFields({
        {"gain1_1", freqSep.gain1_1, 0.0f},
        {"gain1_2", freqSep.gain1_2, 0.0f},
        {"gain1_4", freqSep.gain1_4, 0.0f},
        {"gain1_8", freqSep.gain1_8, 0.0f},
        {"gain1_16", freqSep.gain1_16, 0.0f},
        {"gain1_32", freqSep.gain1_32, 0.0f},
        {"threshold", freqSep.threshold, 4.0f},
        {"blur1_1", freqSep.blur1_1, 0.165f},
        {"blur1_2", freqSep.blur1_2, 0.9f},
        {"blur1_4", freqSep.blur1_4, 2.0f},
        {"blur1_8", freqSep.blur1_8, 4.0f},
        {"blur1_16", freqSep.blur1_16, 10.0f},
        {"blur1_32", freqSep.blur1_32, 17.0f},
        {"toneSelectVal", freqSep.toneSelectVal, 20.0f},
        {"toneSelectGamma", freqSep.toneSelectGamma, 2.4f},
        {"lumaBlend", freqSep.lumaBlend, 0.5f},
    });
}

TEST_F(Settings, HalationDefaultsReachTheRecord) {
    switchOn({"halation"});
    const VOR::HalationModuleSettings halation = settingsAt(0.0).halation;
    EXPECT_TRUE(halation.enabled);
    EXPECT_FALSE(halation.showSelection);
    expectFields({
        {"spatialStrength", halation.spatialStrength, 2.0f},
        {"blend", halation.blend, 1.0f},
        {"deltaSat", halation.deltaSat, 0.68f},
        {"deltaHue", halation.deltaHue, 0.0f},
        {"deltaBrightness", halation.deltaBrightness, 0.68f},
        {"highlightSeparation", halation.highlightSeparation, 0.5f},
    });
}

// The exposure zones and the global blend are tenths of the panel values, the dye coupler turns
// into its complement, and the layer factors keep values no parameter sets.
TEST_F(Settings, GrainDefaultsReachTheRecordDerived) {
    // Luma values and blend at 0.05 are tenths of their panel defaults. A channelMix of 0 is the
    // complement of a coupler at 1, as DyeCouplerBecomesTheChannelMix traces.
    switchOn({"grain"});
    const VOR::GrainModuleSettings grain = settingsAt(0.0).grain;
    EXPECT_TRUE(grain.enabled);
    EXPECT_FALSE(grain.visuEnabled);
    EXPECT_EQ(grain.seed, 0);
    EXPECT_EQ(grain.visualizeOptions, 0);
    // A new instance has a time step of 1 and no offset, so the grain follows the frame time
    // unchanged.
    EXPECT_EQ(grain.timeStep, 1);
    EXPECT_EQ(grain.timeOffset, 0);
    expectFields({
        {"renderTime", grain.renderTime, 0.0f},
        {"layerBlur1", grain.layerBlur1, 0.505f},
        {"layerBlur2", grain.layerBlur2, 0.688f},
        {"layerBlur3", grain.layerBlur3, 0.5f},
        {"spatialGlobalOffset", grain.spatialGlobalOffset, 0.5f},
        {"channelMix", grain.channelMix, 0.0f},
        {"size", grain.size, 1.2f},
        {"luma0", grain.luma0, 0.05f},
        {"luma1", grain.luma1, 0.05f},
        {"luma2", grain.luma2, 0.05f},
        {"luma3", grain.luma3, 0.05f},
        {"luma4", grain.luma4, 0.05f},
        {"edgeBlend", grain.edgeBlend, 0.4f},
        {"edgeBlur", grain.edgeBlur, 0.1f},
        {"blend", grain.blend, 0.05f},
        {"globalSat", grain.globalSat, 1.0f},
        {"curatedBlend", grain.curatedBlend, 1.0f},
        {"tetraHueR", grain.tetraHueR, 0.578f},
        {"tetraHueG", grain.tetraHueG, 0.248f},
        {"tetraHueB", grain.tetraHueB, 0.009f},
        {"tetraHueC", grain.tetraHueC, 0.119f},
        {"tetraHueM", grain.tetraHueM, 0.743f},
        {"tetraHueY", grain.tetraHueY, -0.009f},
        {"tetraSatR", grain.tetraSatR, 0.55f},
        {"tetraSatG", grain.tetraSatG, 0.808f},
        {"tetraSatB", grain.tetraSatB, 1.0f},
        {"tetraSatC", grain.tetraSatC, 0.863f},
        {"tetraSatM", grain.tetraSatM, 0.44f},
        {"tetraSatY", grain.tetraSatY, 0.881f},
        {"separationStrength", grain.separationStrength, 1.2f},
        {"separationPivot", grain.separationPivot, 0.055f},
        {"visuSolid", grain.visuSolid, 0.414f},
    });
}

TEST_F(Settings, HaloVsFlareSetsHowTheDiffusionLevelsGrowAndFade) {
    struct Case {
        double haloVsFlare;
        float sigmaRatio;
        float weightRatio;
    };
    // The two ratios move in opposite directions as the value rises: the sigma ratio goes 1.2, 2,
    // 4.0 and the weight ratio goes 3.0, 2, 1.4.
    const Case cases[] = {{0.0, 1.2f, 3.0f}, {0.5, 2.0f, 2.0f}, {1.0, 4.0f, 1.4f}};
    for (const Case& c : cases) {
        // The module is never switched on, because the ratios are filled whether or not it is on.
        instance.setValue("diffusion_halo_vs_flare", c.haloVsFlare);
        const VOR::DiffusionModuleSettings diffusion = settingsAt(0.0).diffusion;
        EXPECT_FLOAT_EQ(diffusion.sigmaRatio, c.sigmaRatio) << c.haloVsFlare;
        EXPECT_FLOAT_EQ(diffusion.weightRatio, c.weightRatio) << c.haloVsFlare;
        // Exact equality holds because haloVsFlare itself is only narrowed from double to float,
        // not derived.
        EXPECT_EQ(diffusion.haloVsFlare, static_cast<float>(c.haloVsFlare));
    }
}

TEST_F(Settings, DyeCouplerBecomesTheChannelMix) {
    // The channel mix is one minus the coupler: 0.25 gives 0.75, 1.0 gives 0, and 0.00001 gives
    // 0.99999.
    const std::pair<double, float> cases[] = {{0.00001, 0.99999f}, {0.25, 0.75f}, {1.0, 0.0f}};
    for (const auto& [coupler, channelMix] : cases) {
        instance.setValue("grain_grainCorrelationCoeff", coupler);
        EXPECT_EQ(settingsAt(0.0).grain.channelMix, channelMix) << coupler;
    }
}

TEST_F(Settings, GrainAmountsAreTenthsOfThePanelValues) {
    // Each value is one tenth in the record: luma 0.1 becomes 0.01, luma 1.0 becomes 0.1, and
    // blend 4.0 becomes 0.4.
    const std::pair<const char*, double> edits[] = {
        {"grain_grainLuma0", 0.1}, {"grain_grainLuma1", 0.2}, {"grain_grainLuma2", 0.3},
        {"grain_grainLuma3", 0.4}, {"grain_grainLuma4", 1.0}, {"grain_grainBlend", 4.0},
    };
    for (const auto& [name, value] : edits) {
        instance.setValue(name, value);
    }
    const VOR::GrainModuleSettings grain = settingsAt(0.0).grain;
    expectFields({
        {"luma0", grain.luma0, 0.01f},
        {"luma1", grain.luma1, 0.02f},
        {"luma2", grain.luma2, 0.03f},
        {"luma3", grain.luma3, 0.04f},
        {"luma4", grain.luma4, 0.1f},
        {"blend", grain.blend, 0.4f},
    });
}

TEST_F(Settings, GrainVisualisationAndTimingReachTheRecord) {
    instance.setValue("grain_grainVisuEnabled", true);
    // Options and integers pass into the record unchanged; the message streamed below only labels
    // a failure.
    instance.setValue("grain_grainVisualizeOptions", 3);
    instance.setValue("grain_grainVisuSolid", 0.25);
    instance.setValue("grain_grainTimeStep", 25);
    instance.setValue("grain_grainTimeOffset", 24);
    instance.setValue("grain_grainSeed", 32767);
    const VOR::GrainModuleSettings grain = settingsAt(0.0).grain;
    EXPECT_TRUE(grain.visuEnabled);
    EXPECT_EQ(grain.visualizeOptions, 3) << "edge gradient";
    EXPECT_EQ(grain.visuSolid, 0.25f);
    EXPECT_EQ(grain.timeStep, 25);
    EXPECT_EQ(grain.timeOffset, 24);
    EXPECT_EQ(grain.seed, 32767);
}

// Keys at 0 and 10 while the time line stays at 0: a render at 10 reads the values at 10.
TEST_F(Settings, AnimatedValuesAreReadAtTheRenderTime) {
    struct Animated {
        const char* name;
        double atZero;
        double atTen;
    };
    const Animated animated[] = {
        {"diffusion_radius", 2.0, 8.0},      {"diffusion_halo_vs_flare", 0.5, 1.0},
        {"freqSep_gain1_1", -1.0, 1.5},      {"freqSep_toneSelectGamma", 2.4, 1.5},
        {"halation_blend", 0.2, 0.9},        {"grain_grainSize", 1.0, 3.0},
        {"grain_grainLuma2", 0.2, 0.8},      {"grain_grainCorrelationCoeff", 1.0, 0.5},
        {"grain_grainTetraSatM", 0.44, 0.1},
    };
    for (const Animated& key : animated) {
        // Two keys per parameter while the timeline stays at 0, so only a read at the render time
        // can give the second key.
        instance.setValueAtTime(key.name, 0.0, key.atZero);
        instance.setValueAtTime(key.name, 10.0, key.atTen);
    }
    // The seed is an integer parameter, keyed apart from the double table and checked exactly
    // below.
    instance.setValueAtTime("grain_grainSeed", 0.0, 3);
    instance.setValueAtTime("grain_grainSeed", 10.0, 40);

    const VOR::MorvelaneModulesSettings atTen = settingsAt(10.0);
    // halo_vs_flare reaches 1.0 at time 10, which gives the sigma ratio of 4.0 from the
    // halo-vs-flare table.
    EXPECT_FLOAT_EQ(atTen.diffusion.sigmaRatio, 4.0f);
    EXPECT_EQ(atTen.grain.seed, 40);
    expectFields({
        {"diffusion.radius", atTen.diffusion.radius, 8.0f},
        {"diffusion.haloVsFlare", atTen.diffusion.haloVsFlare, 1.0f},
        {"freqSep.gain1_1", atTen.freqSep.gain1_1, 1.5f},
        {"freqSep.toneSelectGamma", atTen.freqSep.toneSelectGamma, 1.5f},
        {"halation.blend", atTen.halation.blend, 0.9f},
        {"grain.size", atTen.grain.size, 3.0f},
        {"grain.luma2", atTen.grain.luma2, 0.08f},
        {"grain.channelMix", atTen.grain.channelMix, 0.5f},
        {"grain.tetraSatM", atTen.grain.tetraSatM, 0.1f},
    });

    // The same instance, read at 0 after the read at 10, still gives the first keys.
    const VOR::MorvelaneModulesSettings atZero = settingsAt(0.0);
    EXPECT_EQ(atZero.diffusion.radius, 2.0f);
    EXPECT_EQ(atZero.grain.seed, 3);
}

// The pipeline skips a module that is off; its part is filled all the same.
TEST_F(Settings, AModuleThatIsOffStillFillsItsPart) {
    // No module is switched on, yet every edited value below must reach the record.
    instance.setValue("diffusion_radius", 7.0);
    instance.setValue("freqSep_threshold", 0.5);
    instance.setValue("halation_spatialStrength", 5.0);
    instance.setValue("grain_grainSize", 4.0);
    const VOR::MorvelaneModulesSettings settings = settingsAt(0.0);
    EXPECT_FALSE(settings.diffusion.enabled);
    EXPECT_FALSE(settings.freqSep.enabled);
    EXPECT_FALSE(settings.halation.enabled);
    EXPECT_FALSE(settings.grain.enabled);
    expectFields({
        {"diffusion.radius", settings.diffusion.radius, 7.0f},
        {"freqSep.threshold", settings.freqSep.threshold, 0.5f},
        {"halation.spatialStrength", settings.halation.spatialStrength, 5.0f},
        {"grain.size", settings.grain.size, 4.0f},
    });
}

} // namespace
