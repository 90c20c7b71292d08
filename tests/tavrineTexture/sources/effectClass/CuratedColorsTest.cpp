// The grain's curated colour choice and its twelve colour values follow each other both ways,
// without the notifications of the effect's own writes bouncing back.

#include "EffectHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char kChoice[] = "grain_grainCuratedColorsChoice";
constexpr int k35mmA = 0;
constexpr int kAdvanced = 1;

const std::vector<std::string> kTetraParams = {
    "grain_grainTetraHueR", "grain_grainTetraHueG", "grain_grainTetraHueB", "grain_grainTetraHueC",
    "grain_grainTetraHueM", "grain_grainTetraHueY", "grain_grainTetraSatR", "grain_grainTetraSatG",
    "grain_grainTetraSatB", "grain_grainTetraSatC", "grain_grainTetraSatM", "grain_grainTetraSatY"};

class CuratedColors : public ::testing::Test {
protected:
    long editsOf(const std::string& name) {
        const std::vector<std::string> edits = effect.pluginEdits();
        return std::count(edits.begin(), edits.end(), name);
    }

    EffectHost effect{MORVELANE_BUNDLE};
};

TEST_F(CuratedColors, EditingAnyColourValueSelectsAdvancedAndKeepsTheEdit) {
    for (const std::string& name : kTetraParams) {
        effect.instance.setValue(kChoice, k35mmA);
        effect.host.journal().clear();
        effect.instance.setValue(name, 0.25);

        EXPECT_EQ(effect.value(kChoice), ofxhost::ParamValue(kAdvanced)) << name;
        EXPECT_EQ(effect.value(name).asDouble(), 0.25) << name;
        EXPECT_EQ(editsOf(kChoice), 1) << name;
        for (const std::string& other : kTetraParams) {
            EXPECT_EQ(editsOf(other), 0) << name << " rewrote " << other;
        }
    }
}

TEST_F(CuratedColors, Choosing35mmARestoresTheTwelveDefaultsOnce) {
    for (const std::string& name : kTetraParams) {
        effect.instance.setValue(name, 0.5);
    }
    ASSERT_EQ(effect.value(kChoice), ofxhost::ParamValue(kAdvanced));
    effect.host.journal().clear();

    effect.instance.setValue(kChoice, k35mmA);

    for (const std::string& name : kTetraParams) {
        EXPECT_EQ(effect.value(name), effect.defaultValue(name)) << name;
        EXPECT_EQ(editsOf(name), 1) << name;
    }
    EXPECT_EQ(effect.value(kChoice), ofxhost::ParamValue(k35mmA));
    EXPECT_EQ(editsOf(kChoice), 0);
}

TEST_F(CuratedColors, ChoosingAdvancedWritesTheColourValuesAndKeepsTheChoice) {
    effect.host.journal().clear();
    effect.instance.setValue(kChoice, kAdvanced);
    EXPECT_EQ(effect.value(kChoice), ofxhost::ParamValue(kAdvanced));
    EXPECT_EQ(editsOf(kChoice), 0);
    for (const std::string& name : kTetraParams) {
        EXPECT_EQ(editsOf(name), 1) << name;
    }
}

TEST_F(CuratedColors, TheGrainResetLeavesTheChoiceAndTheColoursAtTheirDefaults) {
    for (const std::string& name : kTetraParams) {
        effect.instance.setValue(name, 0.5);
    }
    effect.instance.pressButton("grain_trigger_reset");
    EXPECT_EQ(effect.value(kChoice), effect.defaultValue(kChoice));
    for (const std::string& name : kTetraParams) {
        EXPECT_EQ(effect.value(name), effect.defaultValue(name)) << name;
    }
}

} // namespace
