// What each look parameter takes part in: the module preset, whose latest label a user edit marks
// as edited, and the module's reset button.

#include "LookModuleParams.h"
#include "ProbeHost.h"

#include <stdexcept>
#include <string>

namespace {

// Label written into each module's last-preset parameter before every edit, so each check starts
// from a label with no edit marker.
constexpr char kLoadedPreset[] = "[ZOV] film";

class ModuleRegistry : public ProbeHost {
protected:
    // A value in range that differs from the parameter's default.
    ofxhost::ParamValue otherValue(const std::string& name) const {
        // A double or integer takes its maximum, or its minimum when the default already sits at
        // the maximum; for example, default 1 in 0..2 gives 2 and default 2 gives 0. A boolean is
        // flipped, and a choice steps to the next option, wrapping to 0 after the last.
        const ofxhost::Param& param = instance.param(name);
        const ofxhost::PropertySet& props = param.properties();
        switch (param.type()) {
        case ofxhost::ParamType::Double: {
            const double max = props.getDouble(kOfxParamPropMax);
            return props.getDouble(kOfxParamPropDefault) != max ? max
                                                                : props.getDouble(kOfxParamPropMin);
        }
        case ofxhost::ParamType::Integer: {
            const int max = props.getInt(kOfxParamPropMax);
            return props.getInt(kOfxParamPropDefault) != max ? max : props.getInt(kOfxParamPropMin);
        }
        case ofxhost::ParamType::Boolean:
            return props.getInt(kOfxParamPropDefault) == 0;
        case ofxhost::ParamType::Choice:
            return (props.getInt(kOfxParamPropDefault) + 1) %
                   props.dimension(kOfxParamPropChoiceOption);
        // Any other type throws, so a parameter of an unexpected type fails the test instead of
        // passing unchecked.
        default:
            throw std::invalid_argument("no look parameter is a " +
                                        std::string(ofxhost::paramTypeLabel(param.type())));
        }
    }
};

TEST_F(ModuleRegistry, EditingALookValueMarksTheLatestPresetEditedButDisplayAndTimingDoNot) {
    for (const LookModuleParams& module : lookModules(instance)) {
        const std::string lastPreset = "last_" + module.module + "_preset";
        for (const std::string& name : module.params) {
            // Set again for every parameter, because the previous edit may already have added the
            // marker to the label.
            instance.setValue(lastPreset, kLoadedPreset);
            instance.setValue(name, otherValue(name));
            // Parameters in notInPresets leave the loaded label as it is. Every other edit must
            // append " (*)" to it.
            const std::string expected = notInPresets().count(name) != 0
                                             ? kLoadedPreset
                                             : std::string(kLoadedPreset) + " (*)";
            EXPECT_EQ(value(lastPreset).text(), expected) << name;
        }
    }
}

TEST_F(ModuleRegistry, ResetReturnsEveryModuleValueToItsDefaultAndLeavesTheSwitch) {
    for (const LookModuleParams& module : lookModules(instance)) {
        instance.setValue(module.module + "_enabled", true);
        for (const std::string& name : module.params) {
            instance.setValue(name, otherValue(name));
            // Without this guard, a value that was already at its default would pass the reset
            // check below even if the reset did nothing.
            ASSERT_NE(value(name), defaultValue(name)) << name;
        }
        instance.pressButton(module.module + "_trigger_reset");
        for (const std::string& name : module.params) {
            EXPECT_EQ(value(name), defaultValue(name)) << name;
        }
        // The switch was turned on before the reset and must still be on afterwards, so the reset
        // leaves it out of what it restores.
        EXPECT_TRUE(value(module.module + "_enabled").asBool()) << module.module;
    }
}

} // namespace
