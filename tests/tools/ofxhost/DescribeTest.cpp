/*
 * Loads the fixture, probe and other bundles through Host directly, without the command. It checks
 * what each plug-in declares per context, the property types and defaults the host gives, and
 * which suites it serves. The Journal records every action sent and every suite fetch and suite
 * error, and the tests read their order and arguments from it. Other tests withhold suites or
 * refuse a clip through HostOptions, and check that loading then throws ActionFailed and that the
 * plug-in is sent nothing more.
 */
#include "HostTestSupport.h"

#include "ofxhost/Errors.h"

#include <ofxMemory.h>
#include <ofxMessage.h>
#include <ofxMultiThread.h>
#include <ofxProgress.h>
#include <ofxTimeLine.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace ofxhost::testing {
namespace {

// The fixture's parameters in the order it defines them, compared whole against each context's
// descriptor.
const std::vector<std::string> fixtureParamOrder = {
    "gain", "settings", "count", "enabled",     "mode",
    "look", "note",     "press", "throwButton", "setGainButton"};

// Names in the order the descriptor's parameter set holds them.
std::vector<std::string> paramNames(const EffectObject& descriptor) {
    std::vector<std::string> names;
    for (const auto& param : descriptor.params().params()) {
        names.push_back(param->name());
    }
    return names;
}

// The bundle folder as an absolute path without "." or ".." parts.
std::string canonicalBundle(const char* bundle) {
    // lexically_normal does not resolve links. A trailing separator leaves an empty file name, so
    // "a/b/" becomes "a/b".
    std::filesystem::path path = std::filesystem::absolute(bundle).lexically_normal();
    return (path.filename().empty() ? path.parent_path() : path).string();
}

// Both contexts must be described and each must get its own descriptor. The journal must show
// exactly load, describe, then one describe-in-context per context in the order filter, general.
TEST(Describe, DescribesTheFixtureOncePerContextOnSeparateDescriptors) {
    Host host;
    Bundle& bundle = host.loadBundle(fixtureBundle());
    ASSERT_EQ(bundle.plugins().size(), 1u);
    EXPECT_TRUE(bundle.refusals().empty());
    Plugin& plugin = bundle.plugin();
    EXPECT_EQ(&bundle.plugin("test.morvelane.fixture"), &plugin);
    EXPECT_THROW(bundle.plugin("test.other"), HostError);
    EXPECT_EQ(plugin.identifier(), "test.morvelane.fixture");
    EXPECT_EQ(plugin.versionMajor(), 1u);
    EXPECT_EQ(plugin.versionMinor(), 0u);
    ASSERT_EQ(plugin.contexts(), (std::vector<std::string>{kOfxImageEffectContextFilter,
                                                           kOfxImageEffectContextGeneral}));

    const EffectObject& filter = plugin.contextDescriptor(kOfxImageEffectContextFilter);
    const EffectObject& general = plugin.contextDescriptor(kOfxImageEffectContextGeneral);
    // Distinct parameter sets, so that a change in one context cannot show in the other.
    EXPECT_NE(&filter.params(), &general.params());
    for (const EffectObject* descriptor : {&filter, &general}) {
        EXPECT_EQ(paramNames(*descriptor), fixtureParamOrder);
        ASSERT_EQ(descriptor->clips().size(), 2u);
        EXPECT_EQ(descriptor->clips()[0]->name(), kOfxImageEffectSimpleSourceClipName);
        EXPECT_EQ(descriptor->clips()[1]->name(), kOfxImageEffectOutputClipName);
        EXPECT_EQ(descriptor->properties().getString(kOfxPluginPropFilePath),
                  canonicalBundle(fixtureBundle()));
        EXPECT_EQ(descriptor->properties().getString(kOfxPropLabel), "Morvelane Fixture");
    }

    std::vector<ActionRecord> actions = host.journal().actions();
    // Exactly four actions, so loading sends no unload and nothing else.
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].action, kOfxActionLoad);
    EXPECT_EQ(actions[1].action, kOfxActionDescribe);
    EXPECT_EQ(actions[2].action, kOfxImageEffectActionDescribeInContext);
    EXPECT_EQ(actions[2].arguments.at(kOfxImageEffectPropContext), kOfxImageEffectContextFilter);
    EXPECT_EQ(actions[3].arguments.at(kOfxImageEffectPropContext), kOfxImageEffectContextGeneral);
    EXPECT_TRUE(host.journal().errors().empty());
}

TEST(Describe, KeepsWhatThePluginDeclaredForEachParameter) {
    Host host;
    const EffectObject& descriptor =
        host.loadBundle(fixtureBundle()).plugin().contextDescriptor(kOfxImageEffectContextFilter);
    // find is assumed to return a parameter here; each lookup names a parameter that the fixture
    // defines in fixtureParamOrder.
    const PropertySet& gain = descriptor.params().find("gain")->properties();
    EXPECT_EQ(gain.getString(kOfxParamPropType), kOfxParamTypeDouble);
    EXPECT_EQ(gain.getString(kOfxPropLabel), "Gain");
    EXPECT_EQ(gain.getString(kOfxParamPropHint), "RGB multiplier");
    EXPECT_EQ(gain.getDoubles(kOfxParamPropDefault), std::vector<double>{1.0});
    EXPECT_EQ(gain.getDoubles(kOfxParamPropMin), std::vector<double>{-10.0});
    EXPECT_EQ(gain.getDoubles(kOfxParamPropMax), std::vector<double>{10.0});

    const PropertySet& count = descriptor.params().find("count")->properties();
    EXPECT_EQ(count.getString(kOfxParamPropParent), "settings");
    EXPECT_EQ(count.getInts(kOfxParamPropDefault), std::vector<int>{3});

    const PropertySet& look = descriptor.params().find("look")->properties();
    EXPECT_EQ(look.getStrings(kOfxParamPropChoiceEnum),
              (std::vector<std::string>{"neutral", "warm", "cool"}));
    EXPECT_EQ(look.getStrings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"Neutral", "Warm", "Cool"}));
    EXPECT_EQ(look.getString(kOfxParamPropDefault), "neutral");

    const PropertySet& mode = descriptor.params().find("mode")->properties();
    EXPECT_EQ(mode.getStrings(kOfxParamPropChoiceOption),
              (std::vector<std::string>{"First", "Second", "Third"}));
}

// Each case names the holder, a property, its expected PropertyType and its expected values.
// Examples: the int parameter's minimum size is Double {10.0, 10.0}, and the group's parent is a
// single empty string.
TEST(Describe, DeclaresPropertiesWithTheStandardsTypesAndDefaults) {
    Host host;
    const EffectObject& descriptor =
        host.loadBundle(probeBundle()).plugin().contextDescriptor(kOfxImageEffectContextFilter);
    const auto paramProperties = [&descriptor](const char* name) -> const PropertySet& {
        return descriptor.params().find(name)->properties();
    };
    const struct {
        const char* set;
        const PropertySet& properties;
        const char* property;
        PropertyType type;
        std::vector<PropertyValue> defaults;
    } cases[] = {
        {"int",
         paramProperties("int"),
         kOfxParamPropInteractMinimumSize,
         PropertyType::Double,
         {10.0, 10.0}},
        {"int",
         paramProperties("int"),
         kOfxParamPropInteractPreferedSize,
         PropertyType::Int,
         {10, 10}},
        {"int",
         paramProperties("int"),
         kOfxParamPropInteractSize,
         PropertyType::Double,
         {0.0, 0.0}},
        {"group",
         paramProperties("group"),
         kOfxParamPropParent,
         PropertyType::String,
         {std::string()}},
        {"effect",
         descriptor.properties(),
         kOfxImageEffectPluginPropFieldRenderTwiceAlways,
         PropertyType::Int,
         {1}},
    };
    for (const auto& test : cases) {
        const Property* property = test.properties.find(test.property);
        ASSERT_NE(property, nullptr) << test.set << " " << test.property;
        EXPECT_EQ(property->type(), test.type) << test.set << " " << test.property;
        EXPECT_EQ(property->values(), test.defaults) << test.set << " " << test.property;
    }
    // A page is no child of a group.
    EXPECT_FALSE(paramProperties("page").has(kOfxParamPropParent));
}

TEST(Describe, ReportsTheBundleFolderEvenWhenGivenWithATrailingSeparator) {
    Host host;
    // A path with a trailing "/" must still report the bundle folder itself, the same as the
    // normalized path without it.
    Plugin& plugin = host.loadBundle(std::string(fixtureBundle()) + "/").plugin();
    EXPECT_EQ(plugin.descriptor().properties().getString(kOfxPluginPropFilePath),
              canonicalBundle(fixtureBundle()));
}

TEST(Describe, RefusesAPluginWhoseRequiredSuiteIsWithheld) {
    // Each of these six suites is withheld in turn. Loading must then fail in the load action with
    // kOfxStatErrMissingHostFeature.
    for (const char* suite : {kOfxPropertySuite, kOfxParameterSuite, kOfxImageEffectSuite,
                              kOfxMemorySuite, kOfxMultiThreadSuite, kOfxMessageSuite}) {
        SCOPED_TRACE(suite);
        HostOptions options;
        options.withheldSuites = {suite};
        Host host(options);
        try {
            host.loadBundle(fixtureBundle());
            ADD_FAILURE() << "loaded without " << suite;
        } catch (const ActionFailed& failure) {
            EXPECT_EQ(failure.action(), kOfxActionLoad);
            EXPECT_EQ(failure.status(), kOfxStatErrMissingHostFeature);
        }
        // A plug-in that failed to load is sent nothing more.
        EXPECT_TRUE(actionsNamed(host.journal(), kOfxActionUnload).empty());
        EXPECT_TRUE(actionsNamed(host.journal(), kOfxActionDescribe).empty());
    }
}

// Withholding only the progress and timeline suites must still let the plug-in load. Every
// journaled fetch counts as served unless its suite was withheld or is the interact suite.
TEST(Describe, LoadsWithoutTheSuitesAPluginTakesOnlyWhenOffered) {
    HostOptions options;
    options.withheldSuites = {kOfxProgressSuite, kOfxTimeLineSuite};
    Host host(options);
    EXPECT_NO_THROW(host.loadBundle(fixtureBundle()));
    for (const SuiteFetch& fetch : host.journal().fetches()) {
        EXPECT_EQ(fetch.served,
                  options.withheldSuites.count(fetch.name) == 0 && fetch.name != kOfxInteractSuite)
            << fetch.name << " v" << fetch.version;
    }
}

// Fetching the same suite and version twice must return the same pointer. Progress versions 1 and
// 2 get separate structs. Property suite version 2, the interact suite and unknown names give
// nullptr.
TEST(Describe, ServesEachSuiteItKnowsAsOneLastingStruct) {
    Host host;
    const void* properties = host.fetchSuite(kOfxPropertySuite, 1);
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(host.fetchSuite(kOfxPropertySuite, 1), properties);
    // Message suite version 2 begins with version 1's member, so one struct serves both.
    EXPECT_EQ(host.fetchSuite(kOfxMessageSuite, 1), host.fetchSuite(kOfxMessageSuite, 2));
    EXPECT_NE(host.fetchSuite(kOfxProgressSuite, 1), host.fetchSuite(kOfxProgressSuite, 2));
    EXPECT_EQ(host.fetchSuite(kOfxPropertySuite, 2), nullptr);
    EXPECT_EQ(host.fetchSuite(kOfxInteractSuite, 1), nullptr);
    EXPECT_EQ(host.fetchSuite("OfxNoSuchSuite", 1), nullptr);
}

TEST(Describe, UnloadsAPluginWhoseDescribeInContextFails) {
    HostOptions options;
    // Defining the output clip fails with kOfxStatErrUnsupported.
    options.refusedClips = {{kOfxImageEffectOutputClipName, kOfxStatErrUnsupported}};
    Host host(options);
    try {
        host.loadBundle(fixtureBundle());
        FAIL() << "loaded although its output clip was refused";
    } catch (const ActionFailed& failure) {
        EXPECT_EQ(failure.action(), kOfxImageEffectActionDescribeInContext);
        EXPECT_NE(failure.status(), kOfxStatOK);
    }
    // The plug-in did load before describe-in-context failed, so exactly one unload follows. The
    // refused clipDefine call is journaled as an error.
    EXPECT_EQ(actionsNamed(host.journal(), kOfxActionUnload).size(), 1u);
    EXPECT_TRUE(hasError(host.journal(), "clipDefine", kOfxStatErrUnsupported));
}

TEST(Describe, NamesWhatIsWrongWithAPathThatIsNoBundle) {
    Host host;
    EXPECT_THROW(host.loadBundle("/no/such/Thing.ofx.bundle"), HostError);
    // The folder that holds the fixture bundle is no bundle itself, so it throws HostError just
    // like a path that does not exist.
    EXPECT_THROW(host.loadBundle(std::filesystem::path(fixtureBundle()).parent_path()), HostError);
}

} // namespace
} // namespace ofxhost::testing
