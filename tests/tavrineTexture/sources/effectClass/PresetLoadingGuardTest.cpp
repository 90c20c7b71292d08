// While a preset loads, the changes it causes mark no preset "custom" and move no curated colour.

#include "EffectHost.h"
#include "probe/ProbeControls.h"

#include <gtest/gtest.h>

namespace {

class PresetLoadingGuard : public ::testing::Test {
protected:
    PresetLoadingGuard() {
        effect.instance.setValue("halation_enabled", true);
        effect.instance.setValue("last_halation_preset", "[ZOV] film");
    }

    EffectHost effect{EFFECT_CLASS_PROBE_BUNDLE};
};

TEST_F(PresetLoadingGuard, EditsWhileLoadingMarkNothingAndEditsAfterwardsDo) {
    effect.instance.pressButton(effectClassProbe::kBusyOn);
    effect.instance.setValue("halation_blend", 0.3);
    EXPECT_EQ(effect.value("last_halation_preset"), ofxhost::ParamValue("[ZOV] film"));

    effect.instance.pressButton(effectClassProbe::kBusyOff);
    effect.instance.setValue("halation_blend", 0.6);
    EXPECT_EQ(effect.value("last_halation_preset"), ofxhost::ParamValue("[ZOV] film (*)"));
}

TEST_F(PresetLoadingGuard, AModuleToldOfALoadingChangeMarksNothing) {
    effect.host.journal().clear();
    effect.instance.pressButton(effectClassProbe::kBusyEdit);
    EXPECT_EQ(effect.value("last_halation_preset"), ofxhost::ParamValue("[ZOV] film"));
    EXPECT_TRUE(effect.pluginEdits().empty());
}

TEST_F(PresetLoadingGuard, ColourEditsWhileLoadingLeaveTheCuratedChoice) {
    effect.instance.pressButton(effectClassProbe::kBusyOn);
    effect.instance.setValue("grain_grainTetraHueR", 0.25);
    EXPECT_EQ(effect.value("grain_grainCuratedColorsChoice"), ofxhost::ParamValue(0));
}

} // namespace
