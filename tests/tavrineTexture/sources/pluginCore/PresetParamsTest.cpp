// The preset trio of one preset owner, defined once, twice, and without a child group.

#include "RecordedDescription.h"

#include "vorCommon/PresetParams.h"

#include <gtest/gtest.h>

namespace {

using PresetParams = RecordedDescription;

// One parameter's expected type and texts; animates is expected to be 0 for every one, so it has
// no field.
struct Expected {
    const char* name;
    const char* type;
    const char* label;
    const char* hint;
    const char* defaultValue;
    int secret;
    int enabled;
    const char* parent;
};

// map::at throws for a missing name, which fails the test rather than reading a wrong entry.
void expectParams(const DescribedParams& params, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        const DescribedParam& param = params.params.at(e.name);
        const ofxhost::PropertySet& props = param.props;
        EXPECT_EQ(param.type, e.type) << e.name;
        EXPECT_EQ(props.getString(kOfxPropLabel), e.label) << e.name;
        EXPECT_EQ(props.getString(kOfxParamPropHint), e.hint) << e.name;
        EXPECT_EQ(props.getString(kOfxParamPropDefault), e.defaultValue) << e.name;
        EXPECT_EQ(props.getInt(kOfxParamPropSecret), e.secret) << e.name;
        EXPECT_EQ(props.getInt(kOfxParamPropEnabled), e.enabled) << e.name;
        EXPECT_EQ(props.getInt(kOfxParamPropAnimates), 0) << e.name;
        EXPECT_EQ(props.getString(kOfxParamPropParent), e.parent) << e.name;
    }
}

// Two groups and three preset parameters make five; the second call's hint replaces the first on
// grain_preset.
TEST_F(PresetParams, ASecondDefinitionKeepsOneParameterOfEachNameWithTheLaterTexts) {
    ASSERT_EQ(describe([](OFX::ImageEffectDescriptor& desc) {
                  OFX::GroupParamDescriptor* module = desc.defineGroupParam("group_grain_module");
                  OFX::GroupParamDescriptor* child = desc.defineGroupParam("group_childPresets");
                  addModulePresetParams(desc, module, child, "grain", "grain_preset", "preset",
                                        "Loads preset for the module.");
                  addModulePresetParams(desc, module, child, "grain", "grain_preset", "preset",
                                        "module preset");
              }),
              kOfxStatOK);
    EXPECT_EQ(params().params.size(), 5u);
    // The last and recall parameters derive their label and hints from the module name "grain" and
    // go into the child group.
    expectParams(params(),
                 {
                     {"grain_preset", kOfxParamTypeStrChoice, "preset", "module preset", "custom",
                      0, 1, "group_grain_module"},
                     {"last_grain_preset", kOfxParamTypeString, "grain",
                      "grain: latest preset loaded", "-- none --", 0, 0, "group_childPresets"},
                     {"recall_grain_preset", kOfxParamTypeStrChoice, "grain: recall preset loaded",
                      "grain: recall preset loaded", "custom", 1, 0, "group_childPresets"},
                 });
    // No choice options are set during description.
    EXPECT_EQ(param("grain_preset").props.dimension(kOfxParamPropChoiceOption), 0)
        << "options come per instance";
}

// A null child group sends all three parameters to the module's own group.
TEST_F(PresetParams, WithoutAChildGroupAllThreeGoIntoTheParent) {
    ASSERT_EQ(describe([](OFX::ImageEffectDescriptor& desc) {
                  addModulePresetParams(desc, desc.defineGroupParam("group_looks"), nullptr,
                                        "halation", "halation_preset", "preset", "hint");
              }),
              kOfxStatOK);
    for (const char* name : {"halation_preset", "last_halation_preset", "recall_halation_preset"}) {
        EXPECT_EQ(param(name).props.getString(kOfxParamPropParent), "group_looks") << name;
    }
}

} // namespace
