// The module base class through the effect in the test host: enabled states that follow a
// module's switch, preset marking on user edits, and the reset button.

#include "EffectHost.h"

#include "ofxhost/Param.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

// The halation parameters that the switch enables. halation_enabled and halation_preset are left
// out and checked separately, and the last_ and recall_ preset parameters never follow the switch.
const std::vector<std::string> kHalationValues = {
    "halation_spatialStrength", "halation_blend",           "halation_deltaSat",
    "halation_deltaHue",        "halation_deltaBrightness", "halation_highlightSeparation",
    "halation_showSelection"};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// gtest constructs a new fixture for each test, so every test starts from a fresh EffectHost with
// default values.
class ModuleBase : public ::testing::Test {
protected:
    // A value of the parameter's kind, inside its range and other than its default.
    ofxhost::ParamValue otherThanDefault(const std::string& name) const {
        // For a range of 0..1, a default of 0.3 gives 1 and a default of 1 gives 0. If min equals
        // max, the result equals the default and the edit changes nothing.
        const ofxhost::Param& param = effect.instance.param(name);
        const ofxhost::PropertySet& props = param.properties();
        switch (param.type()) {
        case ofxhost::ParamType::Double: {
            const double fallback = props.getDouble(kOfxParamPropMin);
            const double max = props.getDouble(kOfxParamPropMax);
            // The value named fallback is the minimum, used only when the default already sits at
            // the maximum.
            return props.getDouble(kOfxParamPropDefault) == max ? fallback : max;
        }
        case ofxhost::ParamType::Integer: {
            const int max = props.getInt(kOfxParamPropMax);
            return props.getInt(kOfxParamPropDefault) == max ? props.getInt(kOfxParamPropMin) : max;
        }
        case ofxhost::ParamType::Boolean:
            // Returns true when the default is off and false otherwise, that is, the opposite of
            // the default.
            return props.getInt(kOfxParamPropDefault) == 0;
        case ofxhost::ParamType::Choice:
            // Picks index 1 when the default is 0 and index 0 otherwise, so the choice needs at
            // least two options.
            return props.getInt(kOfxParamPropDefault) == 0 ? 1 : 0;
        default:
            // Any other kind gets the text "edited", which differs from the default unless the
            // default is that same text.
            return "edited";
        }
    }

    // The registered parameters of a module, as the instance has them.
    std::vector<std::string> ownParams(const std::string& module) const {
        std::vector<std::string> names;
        // Parameters come in the effect's definition order. Those that ofxhost::holdsValue rejects
        // are skipped.
        for (const auto& param : effect.instance.effect().params().params()) {
            const bool valued = ofxhost::holdsValue(param->type());
            // rfind(prefix, 0) == 0 is a starts-with test. "last_halation_preset" therefore does
            // not match "halation_", and the switch and preset choice are excluded because reset
            // leaves the switch alone.
            if (valued && param->name().rfind(module + "_", 0) == 0 &&
                param->name() != module + "_enabled" && param->name() != module + "_preset") {
                names.push_back(param->name());
            }
        }
        return names;
    }

    EffectHost effect{MORVELANE_BUNDLE};
};

TEST_F(ModuleBase, ANewInstanceShowsAnOffModuleWithOnlyItsSwitchUsable) {
    EXPECT_EQ(effect.value("halation_enabled"), ofxhost::ParamValue(false));
    // The switch stays usable while it is off, because it is the only way to turn the module on.
    EXPECT_TRUE(effect.enabled("halation_enabled"));
    for (const std::string& name : kHalationValues) {
        EXPECT_FALSE(effect.enabled(name)) << name;
    }
    EXPECT_FALSE(effect.enabled("halation_preset"));
}

TEST_F(ModuleBase, SwitchingAModuleOnAndOffEnablesAndDisablesWhatFollowsIt) {
    effect.instance.setValue("halation_enabled", true);
    for (const std::string& name : kHalationValues) {
        EXPECT_TRUE(effect.enabled(name)) << name;
    }
    EXPECT_TRUE(effect.enabled("halation_preset"));

    effect.instance.setValue("halation_enabled", false);
    for (const std::string& name : kHalationValues) {
        EXPECT_FALSE(effect.enabled(name)) << name;
    }
    EXPECT_FALSE(effect.enabled("halation_preset"));
    EXPECT_TRUE(effect.enabled("halation_enabled"));
}

TEST_F(ModuleBase, TheLatestPresetLabelAndRecallChoiceNeverFollowTheSwitch) {
    // The sequence on, off, on covers both directions and a second switch-on.
    for (bool on : {true, false, true}) {
        effect.instance.setValue("halation_enabled", on);
        EXPECT_FALSE(effect.enabled("last_halation_preset")) << on;
        EXPECT_FALSE(effect.enabled("recall_halation_preset")) << on;
    }
}

TEST_F(ModuleBase, ThePresetIsMarkedCustomOnceForAUserEditOfAPresetMember) {
    struct Case {
        const char* what;
        const char* label;
        const char* edited;
        const char* labelAfter;
        bool marksPreset;
    };
    // Each row gives the label before the edit, the parameter edited, the label expected after it,
    // and whether halation_preset and preset_global are written. " (*)" is appended once, only at
    // the end of the name, and never to "-- none --". A display toggle marks nothing.
    const Case cases[] = {
        {"a loaded preset", "[ZOV] film", "halation_blend", "[ZOV] film (*)", true},
        {"an already marked preset", "[ZOV] film (*)", "halation_deltaHue", "[ZOV] film (*)", true},
        {"no preset loaded", "-- none --", "halation_deltaSat", "-- none --", true},
        {"a marker inside the name", "[Ext] a (*) b", "halation_blend", "[Ext] a (*) b (*)", true},
        {"a display toggle", "[ZOV] film", "halation_showSelection", "[ZOV] film", false},
    };
    effect.instance.setValue("halation_enabled", true);
    for (const Case& c : cases) {
        effect.instance.setValue("last_halation_preset", c.label);
        // Cleared before each edit, so the plugin edits checked below come from this row alone.
        effect.host.journal().clear();
        effect.instance.setValue(c.edited, otherThanDefault(c.edited));

        const std::vector<std::string> edits = effect.pluginEdits();
        EXPECT_EQ(effect.value("last_halation_preset"), ofxhost::ParamValue(c.labelAfter))
            << c.what;
        // The label is written only when its text changes; the already-marked, none and
        // display-toggle rows leave it unwritten.
        EXPECT_EQ(contains(edits, "last_halation_preset"), c.label != std::string(c.labelAfter))
            << c.what;
        EXPECT_EQ(contains(edits, "halation_preset"), c.marksPreset) << c.what;
        EXPECT_EQ(contains(edits, "preset_global"), c.marksPreset) << c.what;
        // For the display-toggle row this holds only because earlier rows already set "custom";
        // that row checks that it is not written again.
        EXPECT_EQ(effect.value("halation_preset"), ofxhost::ParamValue("custom")) << c.what;
        // Restoring the default matters because rows one and four both edit halation_blend.
        // Without it, the fourth row would set the value already held, and the edit would be no
        // change.
        effect.instance.setValue(c.edited, effect.defaultValue(c.edited));
    }
}

TEST_F(ModuleBase, AnEditMarksOnlyItsOwnModule) {
    effect.instance.setValue("last_halation_preset", "[ZOV] film");
    effect.instance.setValue("last_diffusion_preset", "[ZOV] film");
    effect.host.journal().clear();
    // Only diffusion is edited. The halation label must stay unmarked, and halation_preset must
    // not be written.
    effect.instance.setValue("diffusion_radius", otherThanDefault("diffusion_radius"));
    EXPECT_EQ(effect.value("last_halation_preset"), ofxhost::ParamValue("[ZOV] film"));
    EXPECT_EQ(effect.value("last_diffusion_preset"), ofxhost::ParamValue("[ZOV] film (*)"));
    EXPECT_FALSE(contains(effect.pluginEdits(), "halation_preset"));
}

TEST_F(ModuleBase, TheResetButtonResetsEveryRegisteredValueButTheSwitch) {
    // A new module string is made on each pass, so module + "_enabled" and the other names are
    // built from it.
    for (const std::string module : {"halation", "grain"}) {
        effect.instance.setValue(module + "_enabled", true);
        const std::vector<std::string> values = ownParams(module);
        // Guards against a pass that checks nothing: with no own parameters, the loops below would
        // succeed vacuously.
        ASSERT_FALSE(values.empty()) << module;
        for (const std::string& name : values) {
            effect.instance.setValue(name, otherThanDefault(name));
        }
        effect.instance.setValue("last_" + module + "_preset", "[User] look");
        // diffusion_radius stands in as another module's value. It must keep its edit through this
        // module's reset.
        effect.instance.setValue("diffusion_radius", otherThanDefault("diffusion_radius"));

        effect.instance.pressButton(module + "_trigger_reset");

        for (const std::string& name : values) {
            EXPECT_EQ(effect.value(name), effect.defaultValue(name)) << name;
        }
        EXPECT_EQ(effect.value("last_" + module + "_preset"), ofxhost::ParamValue("-- none --"));
        // The reset leaves the switch on; only the values, and the label reset to "-- none --",
        // change.
        EXPECT_EQ(effect.value(module + "_enabled"), ofxhost::ParamValue(true)) << module;
        EXPECT_EQ(effect.value("diffusion_radius"), otherThanDefault("diffusion_radius"));
    }
}

} // namespace
