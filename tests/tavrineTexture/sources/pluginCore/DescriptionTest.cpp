// What a host learns about the effect before any instance exists, through the test host.

#include "HostLevelTest.h"

#include "ofxhost/Plugin.h"
#include "ofxhost/Status.h"
#include "probe/ProbeParams.h"

#include <ofxGPURender.h>
#include <ofxMessage.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace {

// Loads the effect's bundle in the test host and checks what describe and describe-in-context
// leave behind: the plug-in identity, the effect properties, the two clips, the hidden bundle path
// parameter and the leading look-preset parameters. The Description fixture builds a host, loads
// the bundle and takes its plug-in as members, in that order, so every test starts from an effect
// that is already described. describeProperties and describeContext flatten a context's clips and
// parameters into text lines, so the filter and general contexts can be compared whole. A separate
// suite loads the probe bundle into a host that refuses a property, then checks the status, the
// host message and the debug log.
constexpr char kFilter[] = kOfxImageEffectContextFilter;
constexpr char kGeneral[] = kOfxImageEffectContextGeneral;

class Description : public HostLevelTest {
protected:
    ofxhost::Host host;
    // Member initialisers run in declaration order, so host exists before the bundle is loaded and
    // the bundle before plugin is taken from it; reordering these members would read an object
    // that is not yet built.
    ofxhost::Bundle& bundle = host.loadBundle(morvelaneBundle());
    ofxhost::Plugin& plugin = bundle.plugin();

    // The context defaults to filter; a missing name throws, so the test fails naming the
    // parameter instead of dereferencing null.
    const ofxhost::Param& param(const std::string& name, const char* context = kFilter) {
        const ofxhost::Param* found = plugin.contextDescriptor(context).params().find(name);
        if (found == nullptr) {
            throw std::runtime_error("no parameter " + name);
        }
        return *found;
    }
};

// Every value of every property, as text, for comparing two descriptions.
std::vector<std::string> describeProperties(const ofxhost::PropertySet& properties) {
    std::vector<std::string> described;
    for (const ofxhost::Property* property : properties.properties()) {
        std::string text = property->name() + " =";
        for (const ofxhost::PropertyValue& value : property->values()) {
            text += " ";
            // The alternatives are tried as string, int, then double, and anything else is written
            // as the word pointer, so differing addresses never break a comparison; a property
            // holding the ints 0 and 1 becomes "name = 0 1".
            if (const std::string* string = std::get_if<std::string>(&value)) {
                text += *string;
            } else if (const int* integer = std::get_if<int>(&value)) {
                text += std::to_string(*integer);
            } else if (const double* number = std::get_if<double>(&value)) {
                // to_string writes six decimals, so 0.5 becomes "0.500000"; both sides of any
                // comparison are formatted the same way.
                text += std::to_string(*number);
            } else {
                text += "pointer";
            }
        }
        described.push_back(text);
    }
    return described;
}

// Clips come before parameters, and each header line is followed by its properties indented two
// spaces, so a property moved between clips or parameters changes the output.
std::vector<std::string> describeContext(const ofxhost::EffectObject& context) {
    std::vector<std::string> described;
    for (const auto& clip : context.clips()) {
        described.push_back("clip " + clip->name());
        for (const std::string& property : describeProperties(clip->properties())) {
            described.push_back("  " + property);
        }
    }
    for (const auto& param : context.params().params()) {
        described.push_back("param " + param->name());
        for (const std::string& property : describeProperties(param->properties())) {
            described.push_back("  " + property);
        }
    }
    return described;
}

TEST_F(Description, OneEffectWithItsIdentifierAndFactoryVersion) {
    ASSERT_EQ(bundle.plugins().size(), 1u);
    // Version 1.0 here comes from the plug-in struct; the label carries its own text.
    EXPECT_EQ(plugin.identifier(), "zov.morvelane.1.0");
    EXPECT_EQ(plugin.versionMajor(), 1u);
    EXPECT_EQ(plugin.versionMinor(), 0u);
    // The contexts are listed in the order filter, then general.
    EXPECT_EQ(plugin.contexts(), (std::vector<std::string>{kFilter, kGeneral}));
}

TEST_F(Description, DescribeSetsTheEffectProperties) {
    // These are the properties the host holds after describe, so host defaults for properties the
    // effect never sets appear next to the effect's own values.
    const ofxhost::PropertySet& effect = plugin.descriptor().properties();
    const std::pair<const char*, std::vector<std::string>> strings[] = {
        {kOfxPropLabel, {"Morvelane 1.0.4 [beta-250730]"}},
        {kOfxPropShortLabel, {"Morvelane 1.0.4 [beta-250730]"}},
        {kOfxPropLongLabel, {"Morvelane 1.0.4 [beta-250730]"}},
        {kOfxImageEffectPluginPropGrouping, {"ZOV"}},
        {kOfxPropPluginDescription, {"Morvelane"}},
        {kOfxImageEffectPropSupportedContexts, {kFilter, kGeneral}},
        {kOfxImageEffectPropSupportedPixelDepths, {kOfxBitDepthFloat}},
        {kOfxImageEffectPropOpenCLRenderSupported, {"false"}},
        // The CPU bundle renders the host's images; it cannot take a host's device memory.
        {kOfxImageEffectPropCudaRenderSupported, {"false"}},
        {kOfxImageEffectPropCudaStreamSupported, {"false"}},
        {kOfxImageEffectPropNoSpatialAwareness, {"false"}},
        // Not declared by the effect, so the host's defaults stand.
        {kOfxImageEffectPluginRenderThreadSafety, {kOfxImageEffectRenderInstanceSafe}},
        {kOfxImageEffectPropMetalRenderSupported, {"false"}},
    };
    // Each property must hold exactly the listed values, in that order, so supported contexts must
    // be both filter and general, not either one.
    for (const auto& [name, values] : strings) {
        EXPECT_EQ(effect.getStrings(name), values) << name;
    }
    for (const char* name :
         {kOfxImageEffectPluginPropSingleInstance, kOfxImageEffectPluginPropHostFrameThreading,
          kOfxImageEffectPropSupportsMultiResolution, kOfxImageEffectPropSupportsTiles,
          kOfxImageEffectPropTemporalClipAccess, kOfxImageEffectPluginPropFieldRenderTwiceAlways,
          kOfxImageEffectPropSupportsMultipleClipPARs}) {
        // Each flag must hold a single integer 0, not just have 0 as its first value.
        EXPECT_EQ(effect.getInts(name), std::vector<int>{0}) << name;
    }
}

// A host that predates these properties answers that it does not know them; the effect still
// appears, with everything else described.
TEST_F(Description, HostsWithoutAnOptionalPropertyStillListTheEffect) {
    // Each property is refused on its own, in a fresh host, so one case's refusal never carries
    // into the next.
    for (const char* unknown :
         {kOfxImageEffectPropNoSpatialAwareness, kOfxImageEffectPropOpenCLRenderSupported,
          kOfxImageEffectPropCudaRenderSupported, kOfxImageEffectPropCudaStreamSupported}) {
        ofxhost::HostOptions options;
        options.refusedProperties.push_back({unknown, kOfxStatErrUnknown});
        ofxhost::Host olderHost(options);
        ofxhost::Bundle& loaded = olderHost.loadBundle(morvelaneBundle());
        ASSERT_EQ(loaded.plugins().size(), 1u) << unknown;
        // The bundle must report no refusals, so the refused optional property does not count
        // against the load.
        EXPECT_TRUE(loaded.refusals().empty()) << unknown;
        const ofxhost::Plugin& described = loaded.plugin();
        // Finding the grouping, both contexts and the general context's bundle path parameter
        // shows that describe and describe-in-context both completed despite the refusal.
        EXPECT_EQ(described.descriptor().properties().getString(kOfxImageEffectPluginPropGrouping),
                  "ZOV")
            << unknown;
        EXPECT_EQ(described.contexts(), (std::vector<std::string>{kFilter, kGeneral})) << unknown;
        EXPECT_NE(described.contextDescriptor(kGeneral).params().find("settings_bundleAbsPath"),
                  nullptr)
            << unknown;
    }
}

// A failed description reaches the host as a status and, through its message suite, as an error
// that says what failed and why; so does the debug log, with the action that ended.
struct DescriptionFailureCase {
    // Names the fault; it is used only in failure messages.
    const char* fault;
    // Changes the host options before the host is built, to provoke the fault.
    std::function<void(ofxhost::HostOptions&)> configure;
    // The action expected to fail; it is compared with the thrown ActionFailed and searched for in
    // the debug log.
    const char* action;
    OfxStatus status;
    // The exact error text, expected both as the host message and as a whole line of the debug
    // log.
    std::string logged;
};

TEST(DescriptionFailure, TheDebugLogSaysWhatFailedAndWhy) {
    // Refusing grouping as unknown must make describe fail with kOfxStatErrMissingHostFeature,
    // with a message that names the property.
    const DescriptionFailureCase cases[] = {
        {"a grouping the host does not know",
         [](ofxhost::HostOptions& options) {
             options.refusedProperties.push_back(
                 {kOfxImageEffectPluginPropGrouping, kOfxStatErrUnknown});
         },
         kOfxActionDescribe, kOfxStatErrMissingHostFeature,
         "Could not describe the effect: property unknown to the host: "
         "OfxImageEffectPluginPropGrouping"},
    };
    // The debug log is expected in the HOME folder under the probe's log name.
    const std::filesystem::path debugLogPath =
        std::filesystem::path(std::getenv("HOME")) / probe::kDebugLogName;
    for (const DescriptionFailureCase& failureCase : cases) {
        ofxhost::HostOptions options;
        failureCase.configure(options);
        ofxhost::Host host(options);
        try {
            // The probe bundle is loaded here, not the effect's own, and loading must throw
            // ActionFailed; if it does not, the case is marked failed and the message checks still
            // run.
            host.loadBundle(probeBundle());
            ADD_FAILURE() << "described with " << failureCase.fault;
        } catch (const ofxhost::ActionFailed& failure) {
            EXPECT_EQ(failure.action(), failureCase.action) << failureCase.fault;
            EXPECT_EQ(failure.status(), failureCase.status) << failureCase.fault;
        }
        const std::vector<ofxhost::PluginMessage> messages = host.journal().messages();
        // Exactly one message, so the failure reaches the host once, not once per failed step.
        ASSERT_EQ(messages.size(), 1u) << failureCase.fault;
        EXPECT_EQ(messages[0].type, kOfxMessageError);
        EXPECT_EQ(messages[0].text, failureCase.logged);
        const std::string debugLog = readFile(debugLogPath);
        // The trailing newline makes the expected text a whole line rather than the prefix of a
        // longer one.
        EXPECT_NE(debugLog.find(failureCase.logged + "\n"), std::string::npos)
            << failureCase.fault << ":\n"
            << debugLog;
        // The log must also name the action, " failed with ", and the status by its statusName, so
        // the end of the action is logged apart from its reason.
        EXPECT_NE(debugLog.find(std::string(failureCase.action) + " failed with " +
                                ofxhost::statusName(failureCase.status)),
                  std::string::npos)
            << failureCase.fault << ":\n"
            << debugLog;
    }
}

TEST_F(Description, FilterAndGeneralContextsAreDescribedAlike) {
    // Comparing the flattened text catches any clip, parameter or property that differs between
    // the two contexts, including its position.
    const std::vector<std::string> filter = describeContext(plugin.contextDescriptor(kFilter));
    EXPECT_EQ(describeContext(plugin.contextDescriptor(kGeneral)), filter);
    // The size floor keeps two empty or cut-short descriptions from passing as equal.
    EXPECT_GT(filter.size(), 100u) << "clips and parameters with their properties";
}

TEST_F(Description, SourceAndOutputClips) {
    const ofxhost::EffectObject& context = plugin.contextDescriptor(kFilter);
    // Source at index 0 and output at index 1; the order is part of what is checked.
    ASSERT_EQ(context.clips().size(), 2u);
    const ofxhost::PropertySet& source = context.clips()[0]->properties();
    EXPECT_EQ(context.clips()[0]->name(), kOfxImageEffectSimpleSourceClipName);
    EXPECT_EQ(source.getStrings(kOfxImageEffectPropSupportedComponents),
              std::vector<std::string>{kOfxImageComponentRGBA});
    EXPECT_EQ(source.getInt(kOfxImageEffectPropTemporalClipAccess), 0);
    EXPECT_EQ(source.getInt(kOfxImageEffectPropSupportsTiles), 0);
    EXPECT_EQ(source.getInt(kOfxImageClipPropIsMask), 0);

    const ofxhost::PropertySet& output = context.clips()[1]->properties();
    EXPECT_EQ(context.clips()[1]->name(), kOfxImageEffectOutputClipName);
    EXPECT_EQ(output.getStrings(kOfxImageEffectPropSupportedComponents),
              (std::vector<std::string>{kOfxImageComponentRGBA, kOfxImageComponentAlpha}));
    EXPECT_EQ(output.getInt(kOfxImageEffectPropSupportsTiles), 0);
}

TEST_F(Description, BundlePathIsAHiddenReadOnlyStringWithOneSeparatorAdded) {
    for (const char* context : {kFilter, kGeneral}) {
        const ofxhost::PropertySet& path = param("settings_bundleAbsPath", context).properties();
        // The default is the host's bundle path with one separator appended, in both contexts.
        EXPECT_EQ(path.getString(kOfxParamPropDefault), bundle.path().string() + "/") << context;
        EXPECT_EQ(path.getString(kOfxPropLabel), "");
        EXPECT_EQ(path.getString(kOfxParamPropHint), "");
        EXPECT_EQ(path.getString(kOfxParamPropParent), "");
        // Secret 1 hides the parameter and Enabled 0 keeps it read-only; an empty label, hint and
        // parent put it at top level with no text.
        EXPECT_EQ(path.getInt(kOfxParamPropSecret), 1);
        EXPECT_EQ(path.getInt(kOfxParamPropEnabled), 0);
    }
    // Checked in the filter context only.
    EXPECT_EQ(plugin.contextDescriptor(kFilter).params().params().back()->name(),
              "settings_bundleAbsPath")
        << "defined after every other parameter";
}

// The look-preset group, row by row as the effect's parameter panel shows it.
struct PresetRow {
    const char* name;
    ofxhost::ParamType type;
    const char* label;
    const char* hint;
    const char* defaultValue; // nullptr: the kind has no default
    // Expected kOfxParamPropSecret; 1 hides the row.
    int secret;
    // Expected kOfxParamPropEnabled for the row.
    int enabled;
    const char* parent;
    int open; // groups only
};

TEST_F(Description, LookPresetGroupComesFirstAsItsTableGivesIt) {
    using ofxhost::ParamType;
    // An open of -1 marks a row that is not a group and skips the open check. group_childPresets
    // sits inside group_globalPresets and starts open with 1, while the outer group starts at 0.
    const PresetRow rows[] = {
        {"group_globalPresets", ParamType::Group, "LOOK PRESETS", "", nullptr, 0, 1, "", 0},
        {"preset_global", ParamType::StrChoice, "look preset", "look preset", "custom", 0, 1,
         "group_globalPresets", -1},
        {"last_preset_global", ParamType::String, "", ": latest preset loaded", "-- none --", 1, 0,
         "group_globalPresets", -1},
        {"recall_preset_global", ParamType::StrChoice, ": recall preset loaded",
         ": recall preset loaded", "custom", 1, 0, "group_globalPresets", -1},
        {"global_preset_load_external", ParamType::PushButton, "Load External Preset",
         "Loads the look values from a XML preset file.", nullptr, 0, 1, "group_globalPresets", -1},
        {"preset_save", ParamType::PushButton, "Export Preset",
         "Save all parameter values to a XML preset file", nullptr, 0, 1, "group_globalPresets",
         -1},
        {"preset_memoryPath", ParamType::String, "Preset save path", "", "", 1, 0,
         "group_globalPresets", -1},
        {"preset_memoryExternalPath", ParamType::String, "Preset save path", "", "", 1, 0,
         "group_globalPresets", -1},
        {"group_childPresets", ParamType::Group, "latest preset loaded per module:", "", nullptr, 0,
         1, "group_globalPresets", 1},
        {"preset_open_user_folder", ParamType::PushButton, "Open User Presets Folder",
         "Open the user preset folder.", nullptr, 0, 1, "group_globalPresets", -1},
        {"preset_refresh_user_presets", ParamType::PushButton, "Refresh User Presets",
         "Updates the user preset list from its folder content.", nullptr, 0, 1,
         "group_globalPresets", -1},
    };
    const auto& params = plugin.contextDescriptor(kFilter).params().params();
    // Guards the indexing below: the rows must be the first parameters in order, so the context
    // has to hold at least as many.
    ASSERT_GE(params.size(), std::size(rows));
    for (std::size_t index = 0; index < std::size(rows); ++index) {
        const PresetRow& row = rows[index];
        const ofxhost::Param& param = *params[index];
        const ofxhost::PropertySet& props = param.properties();
        // An assertion stops at the first misplaced name, because every later row would then be
        // compared with the wrong parameter.
        ASSERT_EQ(param.name(), row.name) << "row " << index + 1;
        EXPECT_EQ(param.type(), row.type) << row.name;
        EXPECT_EQ(props.getString(kOfxPropLabel), row.label) << row.name;
        EXPECT_EQ(props.getString(kOfxParamPropHint), row.hint) << row.name;
        if (row.defaultValue != nullptr) {
            EXPECT_EQ(props.getString(kOfxParamPropDefault), row.defaultValue) << row.name;
            // Parameters with a string default must also not animate.
            EXPECT_EQ(props.getInt(kOfxParamPropAnimates), 0) << row.name;
        }
        EXPECT_EQ(props.getInt(kOfxParamPropSecret), row.secret) << row.name;
        EXPECT_EQ(props.getInt(kOfxParamPropEnabled), row.enabled) << row.name;
        EXPECT_EQ(props.getString(kOfxParamPropParent), row.parent) << row.name;
        if (row.open >= 0) {
            EXPECT_EQ(props.getInt(kOfxParamPropGroupOpen), row.open) << row.name;
        }
        if (param.type() == ParamType::StrChoice) {
            // String choices are described with no options; a dimension of 0 shows they are filled
            // in per instance.
            EXPECT_EQ(props.dimension(kOfxParamPropChoiceOption), 0)
                << row.name << ": options come per instance";
        }
    }
}

} // namespace
