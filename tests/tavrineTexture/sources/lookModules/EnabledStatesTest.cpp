// Which look parameters the user can edit: each module's switch, and the values that depend on
// another value of their module.

#include "LookModuleParams.h"
#include "ProbeHost.h"

#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// One user edit after another, and then every parameter of the module is enabled when the
// module is on, disabled when it is off, except the ones named.
struct Step {
    const char* description;
    std::vector<std::pair<std::string, ofxhost::ParamValue>> edits;
    bool moduleOn;
    std::set<std::string> exceptions;
};

class EnabledStates : public ProbeHost {
protected:
    void play(const std::string& module, const std::vector<Step>& steps) {
        const std::vector<std::string>& params = paramsOf(module);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.description);
            for (const auto& [name, value] : step.edits) {
                instance.setValue(name, value);
            }
            for (const std::string& name : params) {
                EXPECT_EQ(enabled(name), step.moduleOn != (step.exceptions.count(name) != 0))
                    << name;
            }
            EXPECT_TRUE(enabled(module + "_enabled")) << "the switch stays usable";
            EXPECT_EQ(enabled(module + "_preset"), step.moduleOn);
            EXPECT_FALSE(enabled("last_" + module + "_preset")) << "shown, never edited";
            EXPECT_FALSE(enabled("recall_" + module + "_preset"));
        }
    }

    std::vector<std::string> paramsOf(const std::string& module) {
        for (const LookModuleParams& entry : lookModules(instance)) {
            if (entry.module == module) {
                return entry.params;
            }
        }
        throw std::invalid_argument("no look module " + module);
    }
};

const std::set<std::string> kEnhancementValues = {
    "diffusion_highlightSeparation", "diffusion_saturationBoost", "diffusion_colorTemp"};

TEST_F(EnabledStates, DiffusionEnhancementsFollowTheirSwitchWhileTheModuleIsOn) {
    play("diffusion",
         {
             {"a new instance has the module off", {}, false, {}},
             {"module on, enhancements off",
              {{"diffusion_enabled", true}},
              true,
              kEnhancementValues},
             {"enhancements on", {{"diffusion_enhanceEnabled", true}}, true, {}},
             {"enhancements off again",
              {{"diffusion_enhanceEnabled", false}},
              true,
              kEnhancementValues},
             {"module off greys out the switch of the enhancements too",
              {{"diffusion_enhanceEnabled", true}, {"diffusion_enabled", false}},
              false,
              {}},
             {"module on again: the enhancements take their switch's state",
              {{"diffusion_enabled", true}},
              true,
              {}},
             {"enhancements switched off while the module is off stay off once it is on",
              {{"diffusion_enabled", false},
               {"diffusion_enhanceEnabled", false},
               {"diffusion_enabled", true}},
              true,
              kEnhancementValues},
             {"module off and on again with the enhancements off",
              {{"diffusion_enabled", false}, {"diffusion_enabled", true}},
              true,
              kEnhancementValues},
         });
}

// A host that reports no group for the enhancement switch: nothing follows the switch then, and
// the module still switches.
TEST_F(EnabledStates, AnEnhancementSwitchOutsideAnyGroupLeavesTheValuesToTheModuleSwitch) {
    instance.param("diffusion_enhanceEnabled").properties().setString(kOfxParamPropParent, "");
    play("diffusion", {
                          {"module on", {{"diffusion_enabled", true}}, true, {}},
                          {"module off", {{"diffusion_enabled", false}}, false, {}},
                      });
}

TEST_F(EnabledStates, ZoneNumberIsEditableOnlyWhileAZoneIsShown) {
    play("freqSep",
         {
             {"a new instance has the module off", {}, false, {}},
             {"module on, no zone shown",
              {{"freqSep_enabled", true}},
              true,
              {"freqSep_showZoneInt"}},
             {"zone shown", {{"freqSep_showZone", true}}, true, {}},
             {"zone hidden", {{"freqSep_showZone", false}}, true, {"freqSep_showZoneInt"}},
             {"module off", {{"freqSep_showZone", true}, {"freqSep_enabled", false}}, false, {}},
             {"module on again: the zone number takes the display's state",
              {{"freqSep_enabled", true}},
              true,
              {}},
             {"zone hidden while the module is off stays hidden once it is on",
              {{"freqSep_enabled", false}, {"freqSep_showZone", false}, {"freqSep_enabled", true}},
              true,
              {"freqSep_showZoneInt"}},
             {"module off and on again with no zone shown",
              {{"freqSep_enabled", false}, {"freqSep_enabled", true}},
              true,
              {"freqSep_showZoneInt"}},
         });
}

TEST_F(EnabledStates, HalationValuesFollowOnlyTheModuleSwitch) {
    play("halation", {
                         {"a new instance has the module off", {}, false, {}},
                         {"module on", {{"halation_enabled", true}}, true, {}},
                         {"zone shown", {{"halation_showSelection", true}}, true, {}},
                         {"module off", {{"halation_enabled", false}}, false, {}},
                     });
}

TEST_F(EnabledStates, GrainTimingStaysUsableWhileTheModuleIsOff) {
    play("grain", {
                      {"a new instance has the module off", {}, false, independentOfTheSwitch()},
                      {"module on", {{"grain_enabled", true}}, true, {}},
                      {"visualisation on", {{"grain_grainVisuEnabled", true}}, true, {}},
                      {"module off", {{"grain_enabled", false}}, false, independentOfTheSwitch()},
                  });
}

} // namespace
