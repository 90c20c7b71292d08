// The global settings module through the effect in the test host: the enabled states that
// depend on its own values, and its part of the frame's settings record at a render time.

#include "EffectHost.h"
#include "probe/ProbeControls.h"

#include "SharedLists.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// These follow the region switch alone; the custom ratio is checked apart from them because it
// also depends on the chosen ratio.
const std::vector<std::string> kRegionParams = {
    "globalSettings_roi", "globalSettings_roiZoom", "globalSettings_roiOffsetWidth",
    "globalSettings_roiOffsetHeight", "globalSettings_roiShow"};

class GlobalSettingsStates : public ::testing::Test {
protected:
    EffectHost effect{MORVELANE_BUNDLE};
};

TEST_F(GlobalSettingsStates, ANewInstanceDisablesEveryDependentParameter) {
    // A new instance starts at resolution option 1, and its custom value stays disabled.
    EXPECT_EQ(effect.value("globalSettings_resolution"), ofxhost::ParamValue(1));
    EXPECT_FALSE(effect.enabled("globalSettings_resolutionCustom"));
    EXPECT_FALSE(effect.enabled("globalSettings_cmsChoices"));
    EXPECT_FALSE(effect.enabled("globalSettings_rgcEnabled"));
    EXPECT_FALSE(effect.enabled("globalSettings_roiCustom"));
    for (const std::string& name : kRegionParams) {
        EXPECT_FALSE(effect.enabled(name)) << name;
    }
    for (const char* name :
         {"globalSettings_cmsEnabled", "globalSettings_resolution", "globalSettings_roiEnabled"}) {
        EXPECT_TRUE(effect.enabled(name)) << name;
    }
}

TEST_F(GlobalSettingsStates, ColourManagementEnablesItsChoices) {
    // Going on, off, then on again checks both directions and that the choices come back after
    // being disabled.
    for (bool on : {true, false, true}) {
        effect.instance.setValue("globalSettings_cmsEnabled", on);
        EXPECT_EQ(effect.enabled("globalSettings_cmsChoices"), on);
        EXPECT_EQ(effect.enabled("globalSettings_rgcEnabled"), on);
    }
}

TEST_F(GlobalSettingsStates, TheCustomResolutionIsEditableOnlyWhenChosen) {
    // Only option 4 makes the custom resolution editable; options 2 and 0 do not.
    const std::pair<int, bool> steps[] = {{4, true}, {2, false}, {4, true}, {0, false}};
    for (const auto& [option, editable] : steps) {
        effect.instance.setValue("globalSettings_resolution", option);
        EXPECT_EQ(effect.enabled("globalSettings_resolutionCustom"), editable) << option;
    }
}

TEST_F(GlobalSettingsStates, TheRegionParametersFollowTheRegionSwitchAndTheCustomRatioItsChoice) {
    struct Step {
        bool on;
        int ratio;
        bool customEditable;
    };
    // The custom ratio is editable only with the switch on and ratio 9. Ratio 0 and ratio 3 never
    // allow it, and neither does ratio 9 with the switch off.
    const Step steps[] = {{true, 0, false}, {true, 9, true},  {false, 9, false},
                          {true, 9, true},  {true, 3, false}, {false, 3, false}};
    for (const Step& step : steps) {
        effect.instance.setValue("globalSettings_roiEnabled", step.on);
        effect.instance.setValue("globalSettings_roi", step.ratio);
        for (const std::string& name : kRegionParams) {
            EXPECT_EQ(effect.enabled(name), step.on) << name << " " << step.ratio;
        }
        EXPECT_EQ(effect.enabled("globalSettings_roiCustom"), step.customEditable) << step.ratio;
    }
}

// The effect-class probe renders the record that the modules give at a time.
class GlobalSettingsRecord : public ::testing::Test {
protected:
    // Set once per test, so that every render returns the settings record instead of a picture.
    GlobalSettingsRecord() { effect.instance.setValue(effectClassProbe::kRecordSettings, true); }

    VOR::GlobalModuleSettings recordAt(double time) {
        ofxhost::FrameRequest request;
        request.time = time;
        // One row of kRecordPixels pixels is enough to hold the whole record.
        request.width = effectClassProbe::kRecordPixels;
        request.height = 1;
        const ofxhost::RenderedFrame rendered = effect.instance.renderFrame(request);
        VOR::MorvelaneModulesSettings settings;
        // The rendered bytes are copied back into a record, and only its global settings part is
        // returned.
        std::memcpy(static_cast<void*>(&settings), rendered.output.pixels.data(), sizeof settings);
        return settings.globalSettings;
    }

    double number(const std::string& name) { return effect.value(name).asDouble(); }

    EffectHost effect{EFFECT_CLASS_PROBE_BUNDLE};
};

TEST_F(GlobalSettingsRecord, ANewInstanceGivesTheRecordOfItsDefaults) {
    const VOR::GlobalModuleSettings record = recordAt(0.0);
    EXPECT_FALSE(record.cmsEnabled);
    EXPECT_EQ(record.cmsColorSpace, 1);
    EXPECT_TRUE(record.rgcEnabled);
    EXPECT_EQ(record.resolutionFactor, 1.0f);
    EXPECT_FALSE(record.roiActive);
    EXPECT_EQ(record.roiRatio, 1.0f);
    EXPECT_EQ(record.roiZoom, 1.0f);
    EXPECT_EQ(record.roiOffsetWidth, 0.0f);
    EXPECT_EQ(record.roiOffsetHeight, 0.0f);
    EXPECT_FALSE(record.roiShow);
}

TEST_F(GlobalSettingsRecord, AnimatedValuesAreReadAtTheRenderTime) {
    effect.instance.setValue("globalSettings_cmsEnabled", true);
    // Choice 5 appears in the record as colour space 6, one above the index, just as the default
    // record shows 1.
    effect.instance.setValue("globalSettings_cmsChoices", 5);
    effect.instance.setValue("globalSettings_rgcEnabled", false);
    effect.instance.setValue("globalSettings_roiEnabled", true);
    effect.instance.setValue("globalSettings_roiShow", true);
    effect.instance.setValue("globalSettings_roi", 9);
    effect.instance.setValueAtTime("globalSettings_roiCustom", 0.0, 1.5);
    effect.instance.setValueAtTime("globalSettings_roiCustom", 10.0, 2.5);
    effect.instance.setValueAtTime("globalSettings_roiZoom", 0.0, 1.0);
    effect.instance.setValueAtTime("globalSettings_roiZoom", 10.0, 3.0);
    effect.instance.setValueAtTime("globalSettings_roiOffsetWidth", 0.0, -0.5);
    effect.instance.setValueAtTime("globalSettings_roiOffsetWidth", 10.0, 0.5);
    effect.instance.setValueAtTime("globalSettings_roiOffsetHeight", 0.0, 0.25);
    effect.instance.setValueAtTime("globalSettings_roiOffsetHeight", 10.0, -0.25);

    // Halfway between the keys: zoom from 1 to 3 gives 2, and both offsets, -0.5 to 0.5 and 0.25
    // to -0.25, give 0.
    const VOR::GlobalModuleSettings record = recordAt(5.0);
    EXPECT_TRUE(record.cmsEnabled);
    EXPECT_EQ(record.cmsColorSpace, 6) << "PANASONIC | V-Log / V-Gamut";
    EXPECT_FALSE(record.rgcEnabled);
    EXPECT_TRUE(record.roiActive);
    // The ratio is compared with the host's own value at time 5, not a fixed number.
    EXPECT_EQ(record.roiRatio,
              static_cast<float>(
                  effect.instance.valueAtTime("globalSettings_roiCustom", 5.0).asDouble()));
    EXPECT_EQ(record.roiZoom, 2.0f);
    EXPECT_EQ(record.roiOffsetWidth, 0.0f);
    EXPECT_EQ(record.roiOffsetHeight, 0.0f);
    EXPECT_TRUE(record.roiShow);
    // Resolution was never touched, so its factor stays 1.
    EXPECT_EQ(record.resolutionFactor, 1.0f);
}

TEST_F(GlobalSettingsRecord, TheRegionIsActiveOnlyWithARatioAndTheSwitchOn) {
    const struct {
        bool on;
        int ratio;
        bool active;
    } cases[] = {{false, 0, false}, {true, 0, false}, {false, 3, false},
                 {true, 3, true},   {true, 9, true},  {false, 9, false}};
    for (const auto& c : cases) {
        effect.instance.setValue("globalSettings_roiEnabled", c.on);
        effect.instance.setValue("globalSettings_roi", c.ratio);
        EXPECT_EQ(recordAt(0.0).roiActive, c.active) << c.on << " " << c.ratio;
    }
}

TEST_F(GlobalSettingsRecord, ATableResolutionIsWrittenIntoTheCustomResolutionOnce) {
    // Table option 2 gives a factor of 2, and the render writes 2 into the custom resolution.
    effect.instance.setValue("globalSettings_resolution", 2);
    EXPECT_EQ(recordAt(0.0).resolutionFactor, 2.0f);
    EXPECT_EQ(number("globalSettings_resolutionCustom"), 2.0);

    // The journal is cleared so that only edits made by the next render are seen; a render with
    // nothing changed must write nothing.
    effect.host.journal().clear();
    recordAt(1.0);
    EXPECT_TRUE(effect.pluginEdits().empty()) << "written again without a change";

    effect.instance.setValue("globalSettings_resolution", 4);
    // Option 4 reads the custom value, which still holds the 2 written from the table.
    EXPECT_EQ(recordAt(0.0).resolutionFactor, 2.0f) << "custom starts from the last table value";
    effect.instance.setValueAtTime("globalSettings_resolutionCustom", 0.0, 3.0);
    effect.instance.setValueAtTime("globalSettings_resolutionCustom", 10.0, 5.0);
    // Keys of 3 at time 0 and 5 at time 10 give 4 at time 5.
    EXPECT_EQ(recordAt(5.0).resolutionFactor, 4.0f);

    effect.instance.setValue("globalSettings_resolution", 1);
    // Back on a table option, the factor follows the table, whatever the custom keys hold.
    EXPECT_EQ(recordAt(5.0).resolutionFactor, 1.0f);
}

TEST_F(GlobalSettingsRecord, EveryTableEntryGivesItsFactorAndRatio) {
    // Resolution option n gives resolutionFactors[n] and writes it into the custom resolution.
    for (int option = 0; option < static_cast<int>(VOR::resolutionFactors.size()); ++option) {
        effect.instance.setValue("globalSettings_resolution", option);
        EXPECT_EQ(recordAt(0.0).resolutionFactor, VOR::resolutionFactors[option]) << option;
        EXPECT_EQ(number("globalSettings_resolutionCustom"),
                  static_cast<double>(VOR::resolutionFactors[option]));
    }
    // Ratio options start at 1, and option n reads aspectRatios[n - 1], since option 0 means no
    // ratio.
    for (int option = 1; option <= static_cast<int>(VOR::aspectRatios.size()); ++option) {
        effect.instance.setValue("globalSettings_roi", option);
        EXPECT_EQ(recordAt(0.0).roiRatio, VOR::aspectRatios[option - 1]) << option;
        EXPECT_EQ(number("globalSettings_roiCustom"),
                  static_cast<double>(VOR::aspectRatios[option - 1]));
    }
}

TEST_F(GlobalSettingsRecord, ARatioChosenAgainBeforeARenderKeepsItsTableValue) {
    effect.instance.setValue("globalSettings_roiEnabled", true);
    effect.instance.setValue("globalSettings_roi", 3);
    // Ratio option 3 gives 1.78.
    EXPECT_EQ(recordAt(0.0).roiRatio, 1.78f);

    // Switching to 9, editing the custom ratio, then returning to 3 before any render must still
    // give 1.78, not 2.2.
    effect.instance.setValue("globalSettings_roi", 9);
    effect.instance.setValue("globalSettings_roiCustom", 2.2);
    effect.instance.setValue("globalSettings_roi", 3);
    EXPECT_FALSE(effect.enabled("globalSettings_roiCustom"));
    EXPECT_EQ(recordAt(0.0).roiRatio, 1.78f);
}

TEST_F(GlobalSettingsRecord, WithoutARatioTheCustomRatioIsCarried) {
    // With no ratio chosen, the custom ratio goes into the record as it stands: 1.25 gives 1.25.
    effect.instance.setValue("globalSettings_roiCustom", 1.25);
    EXPECT_EQ(recordAt(0.0).roiRatio, 1.25f);
}

} // namespace
