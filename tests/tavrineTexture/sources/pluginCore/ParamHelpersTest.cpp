// The parameter-definition helpers against a host that records every property set in order.

#include "RecordedDescription.h"

#include "vorCommon/ParamHelpers.h"

#include <gtest/gtest.h>

namespace {

using ParamHelpers = RecordedDescription;

// The group every parent-taking case uses; its name is the value expected for kOfxParamPropParent.
constexpr char kParent[] = "group_parent";

OFX::GroupParamDescriptor* parentGroup(OFX::ImageEffectDescriptor& desc) {
    return desc.defineGroupParam(kParent);
}

// The helpers set all three labels to the same text, in this order.
PropertyValues labels(const std::string& label) {
    return {{kOfxPropLabel, label}, {kOfxPropShortLabel, label}, {kOfxPropLongLabel, label}};
}

// Joins the parts in order; expected lists are compared as sequences, so order matters.
PropertyValues concat(std::initializer_list<PropertyValues> parts) {
    PropertyValues all;
    for (const PropertyValues& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// One helper call and the property sets it must make, in order, without the parent, which the test
// appends.
struct KindCase {
    const char* kind;
    const char* name;
    const char* type;
    std::function<void(OFX::ImageEffectDescriptor&, OFX::GroupParamDescriptor*)> define;
    PropertyValues expected;
};

// Built once and shared by every pass of the test below.
const std::vector<KindCase>& kindCases() {
    static const std::vector<KindCase> cases = {
        {"double", "gain", kOfxParamTypeDouble,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // Default 0.5, range -1 to 2, increment 0.25; the range also fills the display range,
             // and the final false comes out as enabled "0".
             addDoubleParam(desc, parent, "gain", "Gain", "gain hint", 0.5, -1.0, 2.0, 0.25, false);
         },
         concat({labels("Gain"),
                 {{kOfxParamPropScriptName, "gain"},
                  {kOfxParamPropHint, "gain hint"},
                  {kOfxParamPropDefault, "0.5"},
                  {kOfxParamPropIncrement, "0.25"},
                  {kOfxParamPropMin, "-1"},
                  {kOfxParamPropMax, "2"},
                  {kOfxParamPropDisplayMin, "-1"},
                  {kOfxParamPropDisplayMax, "2"},
                  {kOfxParamPropDoubleType, kOfxParamDoubleTypeScale},
                  {kOfxParamPropEnabled, "0"},
                  {kOfxParamPropAnimates, "1"}}})},
        {"int", "count", kOfxParamTypeInteger,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // The two flags come out as enabled "1" and animates "0".
             addIntParam(desc, parent, "count", "Count", "count hint", 3, 1, 9, true, false);
         },
         concat({labels("Count"),
                 {{kOfxParamPropScriptName, "count"},
                  {kOfxParamPropHint, "count hint"},
                  {kOfxParamPropDefault, "3"},
                  {kOfxParamPropEnabled, "1"},
                  {kOfxParamPropAnimates, "0"},
                  {kOfxParamPropMin, "1"},
                  {kOfxParamPropMax, "9"},
                  {kOfxParamPropDisplayMin, "1"},
                  {kOfxParamPropDisplayMax, "9"}}})},
        {"boolean", "switch", kOfxParamTypeBoolean,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // The default true is recorded as "1"; enabled and animates are set to fixed values.
             addBooleanParam(desc, parent, "switch", "Switch", "switch hint", true);
         },
         concat({labels("Switch"),
                 {{kOfxParamPropScriptName, "switch"},
                  {kOfxParamPropHint, "switch hint"},
                  {kOfxParamPropDefault, "1"},
                  {kOfxParamPropAnimates, "0"},
                  {kOfxParamPropEnabled, "1"}}})},
        {"string", "note", kOfxParamTypeString,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // The final false comes out as secret "0"; enabled is also "0".
             addStringParam(desc, parent, "note", "Note", "note hint", "text", false);
         },
         concat({labels("Note"),
                 {{kOfxParamPropScriptName, "note"},
                  {kOfxParamPropHint, "note hint"},
                  {kOfxParamPropDefault, "text"},
                  {kOfxParamPropAnimates, "0"},
                  {kOfxParamPropSecret, "0"},
                  {kOfxParamPropEnabled, "0"},
                  {kOfxParamPropStringMode, kOfxParamStringIsSingleLine}}})},
        {"secret string", "path", kOfxParamTypeString,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // Empty label and hint are still set, as empty strings, and the final true makes
             // secret "1".
             addStringParam(desc, parent, "path", "", "", "/bundle/", true);
         },
         concat({labels(""),
                 {{kOfxParamPropScriptName, "path"},
                  {kOfxParamPropHint, ""},
                  {kOfxParamPropDefault, "/bundle/"},
                  {kOfxParamPropAnimates, "0"},
                  {kOfxParamPropSecret, "1"},
                  {kOfxParamPropEnabled, "0"},
                  {kOfxParamPropStringMode, kOfxParamStringIsSingleLine}}})},
    };
    return cases;
}

// Without a parent no parent property is set at all; with one, it comes after every other set.
TEST_F(ParamHelpers, EachKindSetsItsPropertiesInItsOrderAndTheParentLastWhenGiven) {
    for (const KindCase& c : kindCases()) {
        for (bool withParent : {true, false}) {
            // Each pass reads a fresh descriptor, and the record starts empty.
            recorder.clear();
            ASSERT_EQ(describe([&](OFX::ImageEffectDescriptor& desc) {
                          c.define(desc, withParent ? parentGroup(desc) : nullptr);
                      }),
                      kOfxStatOK)
                << c.kind;
            EXPECT_EQ(param(c.name).type, c.type) << c.kind;
            PropertyValues expected = c.expected;
            if (withParent) {
                expected.emplace_back(kOfxParamPropParent, kParent);
            }
            EXPECT_EQ(setsOn(c.name), expected) << c.kind << (withParent ? " in a group" : "");
        }
    }
}

// These three kinds set the parent at differing points: a choice first, a push button after its
// hint, a string choice just before its default.
TEST_F(ParamHelpers, KindsWithARequiredParentSetItWhereTheirOrderSays) {
    struct Case {
        const char* name;
        const char* type;
        std::function<void(OFX::ImageEffectDescriptor&, OFX::GroupParamDescriptor*)> define;
        PropertyValues expected;
    };
    const Case cases[] = {
        {"mode", kOfxParamTypeChoice,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // The default index 1 is set after both options; no script name is set for a choice.
             addChoiceParam(desc, parent, "mode", "Mode", "mode hint", {"first", "second"}, 1);
         },
         concat({{{kOfxParamPropParent, kParent}},
                 labels("Mode"),
                 {{kOfxParamPropHint, "mode hint"},
                  {kOfxParamPropAnimates, "0"},
                  {kOfxParamPropSecret, "0"},
                  {kOfxParamPropEnabled, "1"},
                  {kOfxParamPropEvaluateOnChange, "1"},
                  {kOfxParamPropChoiceOption, "first"},
                  {kOfxParamPropChoiceOption, "second"},
                  {kOfxParamPropDefault, "1"}}})},
        {"press",
         kOfxParamTypePushButton,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // A push button sets only the plain label, not the short or long one.
             addPushButtonParam(desc, parent, "press", "Press", "press hint");
         },
         {{kOfxPropLabel, "Press"},
          {kOfxParamPropHint, "press hint"},
          {kOfxParamPropParent, kParent}}},
        {"look",
         kOfxParamTypeStrChoice,
         [](OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* parent) {
             // The two flags come out as secret "1" and enabled "0".
             addStrChoiceParam(desc, parent, "look", "Look", "look hint", true, false, "custom");
         },
         {{kOfxPropLabel, "Look"},
          {kOfxParamPropHint, "look hint"},
          {kOfxParamPropAnimates, "0"},
          {kOfxParamPropSecret, "1"},
          {kOfxParamPropEnabled, "0"},
          {kOfxParamPropParent, kParent},
          {kOfxParamPropDefault, "custom"}}},
    };
    for (const Case& c : cases) {
        recorder.clear();
        ASSERT_EQ(
            describe([&](OFX::ImageEffectDescriptor& desc) { c.define(desc, parentGroup(desc)); }),
            kOfxStatOK)
            << c.name;
        EXPECT_EQ(param(c.name).type, c.type) << c.name;
        EXPECT_EQ(setsOn(c.name), c.expected) << c.name;
    }
}

// With a null parent the whole description fails with kOfxStatFailed and leaves no parameter
// defined.
TEST_F(ParamHelpers, AMissingRequiredParentFailsBeforeAnythingIsDefined) {
    const std::function<void(OFX::ImageEffectDescriptor&)> definitions[] = {
        [](OFX::ImageEffectDescriptor& desc) {
            addChoiceParam(desc, nullptr, "mode", "Mode", "", {"a"}, 0);
        },
        [](OFX::ImageEffectDescriptor& desc) {
            addPushButtonParam(desc, nullptr, "press", "Press", "");
        },
        [](OFX::ImageEffectDescriptor& desc) {
            addStrChoiceParam(desc, nullptr, "look", "Look", "", false, true, "custom");
        },
    };
    for (const auto& define : definitions) {
        EXPECT_EQ(describe(define), kOfxStatFailed);
        // params() reads the descriptor of the latest describe, so each check sees only its own
        // attempt.
        EXPECT_TRUE(params().params.empty());
    }
}

// The group's name is "group_", the module name, then "_module"; only its plain label is set.
TEST_F(ParamHelpers, ModuleGroupIsNamedAfterTheModuleAndCarriesOnlyItsLabel) {
    ASSERT_EQ(describe([](OFX::ImageEffectDescriptor& desc) {
                  addModuleGroup(desc, "globalSettings", "GLOBAL SETTINGS");
              }),
              kOfxStatOK);
    ASSERT_EQ(params().params.count("group_globalSettings_module"), 1u);
    EXPECT_EQ(param("group_globalSettings_module").type, kOfxParamTypeGroup);
    EXPECT_EQ(setsOn("group_globalSettings_module"),
              (PropertyValues{{kOfxPropLabel, "GLOBAL SETTINGS"}}));
}

// With no options the default index 0 is still set, as the last property, and the option list
// stays at dimension 0.
TEST_F(ParamHelpers, AChoiceWithoutOptionsStillGetsItsDefault) {
    ASSERT_EQ(describe([](OFX::ImageEffectDescriptor& desc) {
                  addChoiceParam(desc, parentGroup(desc), "mode", "Mode", "", {}, 0);
              }),
              kOfxStatOK);
    const PropertyValues sets = setsOn("mode");
    ASSERT_FALSE(sets.empty());
    EXPECT_EQ(sets.back(), (std::pair<std::string, std::string>{kOfxParamPropDefault, "0"}));
    EXPECT_EQ(param("mode").props.dimension(kOfxParamPropChoiceOption), 0);
}

// Defining a name again reuses its parameter: scalar properties take the later values, while
// choice options are appended, giving a, b, c.
TEST_F(ParamHelpers, ANameDefinedAgainIsReusedAndTheLaterCallWins) {
    ASSERT_EQ(describe([](OFX::ImageEffectDescriptor& desc) {
                  OFX::GroupParamDescriptor* parent = parentGroup(desc);
                  addDoubleParam(desc, parent, "gain", "Gain", "first", 0.5, 0, 1, 0.1, true);
                  addDoubleParam(desc, nullptr, "gain", "Gain 2", "second", 2, 0, 4, 0.5, false);
                  addChoiceParam(desc, parent, "mode", "Mode", "first", {"a", "b"}, 0);
                  addChoiceParam(desc, parent, "mode", "Mode 2", "second", {"c"}, 2);
                  addStrChoiceParam(desc, parent, "look", "Look", "first", false, true, "one");
                  addStrChoiceParam(desc, parent, "look", "Look 2", "second", true, false, "two");
              }),
              kOfxStatOK);
    ASSERT_EQ(params().params.size(), 4u) << "the group and one parameter per name";

    const ofxhost::PropertySet& gain = param("gain").props;
    EXPECT_EQ(gain.getString(kOfxPropLabel), "Gain 2");
    EXPECT_EQ(gain.getString(kOfxParamPropHint), "second");
    EXPECT_EQ(gain.getDouble(kOfxParamPropDefault), 2.0);
    EXPECT_EQ(gain.getDouble(kOfxParamPropMax), 4.0);
    EXPECT_EQ(gain.getInt(kOfxParamPropEnabled), 0);
    EXPECT_EQ(gain.getString(kOfxParamPropParent), kParent) << "a later call without a parent "
                                                               "leaves the first one's";

    const ofxhost::PropertySet& mode = param("mode").props;
    EXPECT_EQ(mode.getString(kOfxPropLabel), "Mode 2");
    EXPECT_EQ(mode.getString(kOfxParamPropHint), "second");
    EXPECT_EQ(strings("mode", kOfxParamPropChoiceOption),
              (std::vector<std::string>{"a", "b", "c"}));
    // Default 2 is an index into the three appended options.
    EXPECT_EQ(mode.getInt(kOfxParamPropDefault), 2);

    const ofxhost::PropertySet& look = param("look").props;
    EXPECT_EQ(look.getString(kOfxPropLabel), "Look 2");
    EXPECT_EQ(look.getString(kOfxParamPropDefault), "two");
    EXPECT_EQ(look.getInt(kOfxParamPropSecret), 1);
    EXPECT_EQ(look.getInt(kOfxParamPropEnabled), 0);
}

// Redefining a name as another kind fails with kOfxStatErrExists and keeps the first kind.
TEST_F(ParamHelpers, ANameTakenByAnotherKindIsRefusedAsExisting) {
    EXPECT_EQ(describe([](OFX::ImageEffectDescriptor& desc) {
                  addDoubleParam(desc, nullptr, "value", "Value", "", 0, 0, 1, 0.1, true);
                  addIntParam(desc, nullptr, "value", "Value", "", 0, 0, 1, true, false);
              }),
              kOfxStatErrExists);
    EXPECT_EQ(param("value").type, kOfxParamTypeDouble);
}

// Every kind in one description, so a refusal reaches each helper that sets the property.
void defineEveryKind(OFX::ImageEffectDescriptor& desc) {
    OFX::GroupParamDescriptor* parent = addModuleGroup(desc, "grain", "GRAIN");
    addDoubleParam(desc, parent, "gain", "Gain", "hint", 0.5, 0, 1, 0.1, true);
    addIntParam(desc, parent, "count", "Count", "hint", 1, 0, 9, true, true);
    addBooleanParam(desc, parent, "switch", "Switch", "hint", true);
    addChoiceParam(desc, parent, "mode", "Mode", "hint", {"a"}, 0);
    addStringParam(desc, parent, "note", "Note", "hint", "text", false);
    addPushButtonParam(desc, parent, "press", "Press", "hint");
    addStrChoiceParam(desc, parent, "look", "Look", "hint", false, true, "custom");
}

// Refusing one of the first four properties is swallowed and the description still succeeds; the
// rest map as the inline comment says.
TEST_F(ParamHelpers, OnlyShortAndLongLabelsScriptNameAndHintMayBeRefused) {
    struct Case {
        const char* property;
        OfxStatus refusal;
        OfxStatus describeStatus;
    };
    const Case cases[] = {
        {kOfxPropShortLabel, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxPropLongLabel, kOfxStatErrUnsupported, kOfxStatOK},
        {kOfxParamPropScriptName, kOfxStatErrValue, kOfxStatOK},
        {kOfxParamPropHint, kOfxStatFailed, kOfxStatOK},
        // An unknown property reaches the host as a missing feature, an illegal value as a
        // failure, and any other status as itself.
        {kOfxPropLabel, kOfxStatErrUnknown, kOfxStatErrMissingHostFeature},
        {kOfxParamPropDefault, kOfxStatErrValue, kOfxStatFailed},
        {kOfxParamPropEnabled, kOfxStatErrBadIndex, kOfxStatErrBadIndex},
        {kOfxParamPropParent, kOfxStatErrMemory, kOfxStatErrMemory},
        {kOfxParamPropDoubleType, kOfxStatErrUnsupported, kOfxStatErrMissingHostFeature},
        {kOfxParamPropStringMode, kOfxStatErrUnknown, kOfxStatErrMissingHostFeature},
    };
    for (const Case& c : cases) {
        // Each case refuses one property, then lifts every refusal so the next case starts clean.
        recorder.refuse(c.property, c.refusal);
        EXPECT_EQ(describe(defineEveryKind), c.describeStatus) << c.property;
        recorder.allowAll();
    }
}

} // namespace
