// Parameter descriptors and instances against the test host: the define and fetch rules, typed
// values through the varargs suite calls, and the option lists of both choice kinds.

#include "TestPlugin.h"

#include <climits>
#include <cmath>
#include <limits>
#include <new>

namespace {

using ofxhost::EffectObject;
using ofxhost::PropertySet;
using testplugin::hooks;
using testplugin::LoadedPlugin;
using testplugin::TestEffect;

const PropertySet& paramProperties(const EffectObject& described, const char* name) {
    // find is used without a null check, so callers pass only names the descriptor defined.
    return described.params().find(name)->properties();
}

TEST_F(LoadedPlugin, DefiningANameAgainReusesItsDescriptorOrRefusesAnotherType) {
    OFX::DoubleParamDescriptor* first = nullptr;
    OFX::DoubleParamDescriptor* again = nullptr;
    OFX::IntParamDescriptor* otherType = nullptr;
    hooks().describeInContext = [&](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        // Defining "gain" again with the same type returns the first descriptor, so the second
        // default overwrites it; the int define of the same name returns null.
        first = desc.defineDoubleParam("gain");
        first->setDefault(1.0);
        again = desc.defineDoubleParam("gain");
        again->setDefault(2.0);
        otherType = desc.defineIntParam("gain");
        EXPECT_EQ(desc.getParamDescriptor("gain"), first);
        EXPECT_EQ(desc.getParamDescriptor("missing"), nullptr);
    };
    const EffectObject& described = describeInContext();
    EXPECT_EQ(first, again);
    EXPECT_EQ(otherType, nullptr);
    // The repeated define reuses its descriptor, so the host holds one parameter, with the later
    // default of 2.0.
    ASSERT_EQ(described.params().params().size(), 1u) << "the host was asked to define it once";
    EXPECT_EQ(paramProperties(described, "gain").getDouble(kOfxParamPropDefault), 2.0);
}

TEST_F(LoadedPlugin, DefineStatusesMapToExceptions) {
    struct Case {
        OfxStatus hostStatus;
        const char* outcome;
    };
    const Case cases[] = {
        {kOfxStatOK, "defined"},
        {kOfxStatReplyDefault, "bad handle"}, // a reply without a property set to write to
        {kOfxStatErrExists, "suite 6"},
        {kOfxStatErrUnknown, "suite 3"},
        {kOfxStatErrMemory, "bad_alloc"},
    };
    for (const Case& c : cases) {
        std::string outcome;
        hooks().describeInContext = [&](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
            // Catching inside the hook lets describe in context finish, so the load below still
            // answers OK whatever the define did.
            try {
                desc.defineStringParam("note");
                outcome = "defined";
            } catch (const OFX::Exception::Suite& e) {
                outcome = e.status() == kOfxStatErrBadHandle
                              ? "bad handle"
                              : "suite " + std::to_string(e.status());
            } catch (const std::bad_alloc&) {
                outcome = "bad_alloc";
            }
        };
        ofxhost::HostOptions options;
        if (c.hostStatus != kOfxStatOK) {
            options.refusedParams = {{"note", c.hostStatus}};
        }
        // A fresh host per case, so each refusal affects only its own load.
        ofxhost::Host refusing(options);
        ofxhost::Bundle* bundle = nullptr;
        EXPECT_EQ(testplugin::loadInto(refusing, &bundle), kOfxStatOK) << c.hostStatus;
        EXPECT_EQ(outcome, c.outcome) << c.hostStatus;
        if (bundle != nullptr) {
            EXPECT_EQ(testplugin::unloadFrom(refusing, *bundle), kOfxStatOK);
        }
    }
}

TEST_F(LoadedPlugin, ChoiceOptionsAppendAtTheNextIndexAndLabelsGoToTheHint) {
    ofxhost::HostOptions options;
    // The host only accepts writes at the next index of a list, so any write out of order would
    // fail.
    options.appendOnlyLists = true;
    useHostOptions(options);
    hooks().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        OFX::ChoiceParamDescriptor* choice = desc.defineChoiceParam("mode");
        choice->setHint("Mode.");
        choice->appendOption("A");
        // The label goes onto its own hint line, "B: second"; "A" has no label and adds nothing.
        choice->appendOption("B", "second");
        // An order given for "C" is not written, so the order list stays empty.
        choice->appendOption("C", "", 5);
        EXPECT_EQ(choice->getNOptions(), 3);
        choice->setDefault(1);
        OFX::ChoiceParamDescriptor* empty = desc.defineChoiceParam("empty");
        // A choice with no options still takes default 0.
        empty->setDefault(0);
        EXPECT_EQ(empty->getNOptions(), 0);
    };
    const PropertySet& props = paramProperties(describeInContext(), "mode");
    EXPECT_EQ(props.getStrings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(props.getString(kOfxParamPropHint), "Mode.\nB: second");
    ASSERT_EQ(props.dimension(kOfxParamPropChoiceOrder), 0)
        << "orders are only written at their option's index";
    EXPECT_EQ(props.getInt(kOfxParamPropDefault), 1);
}

TEST_F(LoadedPlugin, StrChoiceDescriptorKeepsEnumsAndLabelsAligned) {
    hooks().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        OFX::StrChoiceParamDescriptor* look = desc.defineStrChoiceParam("look");
        look->appendOption("old", "Old");
        // Resetting drops "old", so the list restarts at index 0 and enums and labels stay
        // parallel.
        look->resetOptions();
        look->appendOption("warm", "Warm");
        look->appendOption("cool", "Cool");
        // The default of a string choice is its enum string, not its label.
        look->setDefault("cool");
        EXPECT_EQ(look->getNOptions(), 2);
    };
    const PropertySet& props = paramProperties(describeInContext(), "look");
    EXPECT_EQ(props.getStrings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"warm", "cool"}));
    EXPECT_EQ(props.getStrings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Warm", "Cool"}));
    EXPECT_EQ(props.getString(kOfxParamPropDefault), "cool");
}

// Every kind of parameter the product uses, defined under one group.
void defineAllKinds(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
    // Used as the describe-in-context hook by the tests below; "double" sits in the closed group
    // and the others are at top level.
    OFX::GroupParamDescriptor* group = desc.defineGroupParam("group");
    group->setOpen(false);
    desc.defineDoubleParam("double")->setParent(*group);
    desc.defineIntParam("int")->setDefault(-4);
    desc.defineBooleanParam("bool")->setDefault(true);
    OFX::ChoiceParamDescriptor* choice = desc.defineChoiceParam("choice");
    choice->appendOption("zero");
    choice->appendOption("one");
    desc.defineStringParam("string")->setDefault("text");
    OFX::StrChoiceParamDescriptor* strChoice = desc.defineStrChoiceParam("strChoice");
    strChoice->appendOption("a", "Alpha");
    strChoice->appendOption("b", "Beta");
    strChoice->setDefault("b");
    desc.definePushButtonParam("button");
}

TEST_F(LoadedPlugin, FetchingGivesOneObjectPerNameAndRefusesOtherTypes) {
    hooks().describeInContext = defineAllKinds;
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::DoubleParam* param = effect.fetchDoubleParam("double");
    // A second fetch of the same name gives back the same object.
    EXPECT_EQ(effect.fetchDoubleParam("double"), param);
    EXPECT_EQ(param->getType(), OFX::eDoubleParam);
    EXPECT_THROW(effect.fetchIntParam("double"), OFX::Exception::TypeRequest);
    EXPECT_THROW(effect.fetchStringParam("strChoice"), OFX::Exception::TypeRequest)
        << "a string choice is not a plain string";
    EXPECT_EQ(effect.fetchStrChoiceParam("strChoice")->getType(), OFX::eStrChoiceParam);
    try {
        effect.fetchBooleanParam("absent");
        ADD_FAILURE() << "an unknown name must raise";
    } catch (const OFX::Exception::Suite& e) {
        // An unknown name raises a Suite exception with kOfxStatErrUnknown, while paramExists
        // answers false without raising.
        EXPECT_EQ(e.status(), kOfxStatErrUnknown);
    }
    EXPECT_TRUE(effect.paramExists("bool"));
    EXPECT_FALSE(effect.paramExists("absent"));
    EXPECT_NE(effect.fetchPushButtonParam("button"), nullptr);
}

TEST_F(LoadedPlugin, ParentIsTheGroupInstanceOrNullAtTopLevel) {
    hooks().describeInContext = defineAllKinds;
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::GroupParam* parent = effect.fetchDoubleParam("double")->getParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(parent->getName(), "group");
    // The parent is the same object a direct fetch of the group returns.
    EXPECT_EQ(parent, effect.fetchGroupParam("group"));
    EXPECT_EQ(effect.fetchIntParam("int")->getParent(), nullptr);
}

TEST_F(LoadedPlugin, NumericValuesSurviveTheVarargsRoundTrip) {
    hooks().describeInContext = defineAllKinds;
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::DoubleParam* real = effect.fetchDoubleParam("double");
    // Extremes, a subnormal and both infinities must come back unchanged through the varargs get
    // and set calls.
    const double doubles[] = {-0.0,
                              -1.5,
                              1e308,
                              std::numeric_limits<double>::denorm_min(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : doubles) {
        real->setValue(value);
        EXPECT_EQ(real->getValue(), value);
        // The value does not depend on time here, so a read at time 7 gives the same value.
        EXPECT_EQ(real->getValueAtTime(7.0), value);
    }
    real->setValueAtTime(2.0, std::nan(""));
    // NaN never compares equal to itself, so only its NaN-ness can be checked.
    EXPECT_TRUE(std::isnan(real->getValueAtTime(2.0)));

    OFX::IntParam* integer = effect.fetchIntParam("int");
    EXPECT_EQ(integer->getValue(), -4) << "instances start at their default";
    // Both int limits must pass unchanged.
    for (int value : {INT_MIN, -1, 0, INT_MAX}) {
        integer->setValue(value);
        EXPECT_EQ(integer->getValue(), value);
    }
    OFX::BooleanParam* flag = effect.fetchBooleanParam("bool");
    EXPECT_TRUE(flag->getValue());
    flag->setValue(false);
    EXPECT_FALSE(flag->getValueAtTime(0.0));

    OFX::ChoiceParam* choice = effect.fetchChoiceParam("choice");
    choice->setValue(1);
    int index = -1;
    choice->getValue(index);
    EXPECT_EQ(index, 1);
}

TEST_F(LoadedPlugin, StringValuesAreCopiedOutOfTheHost) {
    hooks().describeInContext = defineAllKinds;
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::StringParam* text = effect.fetchStringParam("string");
    std::string value;
    text->getValue(value);
    EXPECT_EQ(value, "text");
    for (const std::string& written :
         {std::string(), std::string("Ünïcödé \xE2\x9C\x93"), std::string(4096, 'x')}) {
        text->setValue(written);
        text->getValueAtTime(1.0, value);
        EXPECT_EQ(value, written);
    }
    text->setDefault("changed");
    text->getDefault(value);
    EXPECT_EQ(value, "changed");
    // The new default can also be read back through the parameter's property set.
    EXPECT_EQ(text->getProps().propGetString(kOfxParamPropDefault), "changed");
}

TEST_F(LoadedPlugin, StrChoiceInstanceOptionsAreFoundByTheirEnumValue) {
    hooks().describeInContext = defineAllKinds;
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::StrChoiceParam* choice = effect.fetchStrChoiceParam("strChoice");
    std::string value;
    choice->getValue(value);
    // The value read is the enum "b", not its label "Beta".
    EXPECT_EQ(value, "b") << "the value is the enum string, not the label";
    EXPECT_EQ(choice->getNOptions(), 2);

    choice->resetOptions();
    EXPECT_EQ(choice->getNOptions(), 0);
    choice->appendOption("x", "Ex");
    // The order 0 passed here does not change which enum getOption finds.
    choice->appendOption("y", "Why", 0);
    std::string label;
    choice->getOption("y", label);
    EXPECT_EQ(label, "Why");
    choice->setOption("x", "Ecks");
    choice->getOption("x", label);
    EXPECT_EQ(label, "Ecks");
    try {
        choice->setOption("missing", "Label");
        ADD_FAILURE() << "an enum value not in the list must raise";
    } catch (const OFX::Exception::Suite& e) {
        // An enum value that is not in the list raises a Suite exception with kOfxStatErrBadIndex.
        EXPECT_EQ(e.status(), kOfxStatErrBadIndex);
    }
    choice->setValue("y");
    choice->getValue(value);
    EXPECT_EQ(value, "y");
}

TEST_F(LoadedPlugin, EnabledAndDefaultAreReachableAsProperties) {
    hooks().describeInContext = defineAllKinds;
    TestEffect& effect = effectOf(createInstance(describeInContext()));
    OFX::IntParam* integer = effect.fetchIntParam("int");
    EXPECT_TRUE(integer->getIsEnable());
    integer->setEnabled(false);
    EXPECT_FALSE(integer->getIsEnable());
    // Disabling writes 0 to the enabled property, visible through getProps.
    EXPECT_EQ(integer->getProps().propGetInt(kOfxParamPropEnabled), 0);
    EXPECT_EQ(integer->getProps().propGetInt(kOfxParamPropDefault), -4);
    EXPECT_THROW(integer->getProps().propGetInt("OfxParamPropNoSuchThing"),
                 OFX::Exception::PropertyUnknownToHost);
    // With the second argument false, an unknown property gives 0 instead of raising.
    EXPECT_EQ(integer->getProps().propGetInt("OfxParamPropNoSuchThing", false), 0);
}

} // namespace
