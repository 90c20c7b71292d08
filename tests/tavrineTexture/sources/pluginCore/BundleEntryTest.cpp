// The plug-in binary through its exports, as a host loads it, with a property recorder between
// the test host and the effect: what describe sets in which order, what it may fail to set, and
// the bundle path it derives from the host's.

#include "PropertyRecorder.h"

#include "ofxhost/EffectProperties.h"
#include "ofxhost/Host.h"

#include "ofxGPURender.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <tuple>

namespace {

using ofxhost::EffectObject;
using ofxhost::PropertySet;

// Loads the effect's binary directly with dlopen to check its exported symbols, and loads the same
// bundle through the test host so each test can run describe or describe-in-context on a fresh
// descriptor it builds itself. The PropertyRecorder sits on the host's property calls. It records
// every set in order, and it refuses chosen properties with a chosen status until allowAll clears
// them. SetUp resolves the two exported entry points before any test body runs. load must come
// before action, describe and describeInContext, because they go through the bundle pointer it
// stores; TearDown unloads only if load ran, then closes the library.
const std::string kLabel = "Morvelane 1.0.4 [beta-250730]";

class BundleEntry : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves every symbol when the library opens, so an unresolved import fails
        // here with dlerror's text rather than inside a test.
        library = dlopen(MORVELANE_BINARY, RTLD_NOW | RTLD_LOCAL);
        // A fatal assertion in SetUp skips the test body, but TearDown still runs; its null check
        // on library keeps it from closing a library that never opened.
        ASSERT_NE(library, nullptr) << dlerror();
        getPlugin = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(library, "OfxGetPlugin"));
        countPlugins = reinterpret_cast<int (*)()>(dlsym(library, "OfxGetNumberOfPlugins"));
        ASSERT_NE(getPlugin, nullptr);
        ASSERT_NE(countPlugins, nullptr);
    }

    void TearDown() override {
        if (loaded) {
            host.unloadBundle(*bundle);
            // -1 stands for "no unload recorded", so a journal without an unload action fails the
            // expectation below instead of passing by default.
            OfxStatus unloadStatus = -1;
            // The last unload record in the journal wins, so an earlier action cannot hide the
            // status of this unload.
            for (const ofxhost::ActionRecord& action : host.journal().actions()) {
                if (action.action == kOfxActionUnload) {
                    unloadStatus = action.status;
                }
            }
            EXPECT_EQ(unloadStatus, kOfxStatOK);
        }
        if (library != nullptr) {
            dlclose(library);
        }
    }

    // Loads and describes the bundle as the test host does; the tests then describe fresh
    // descriptors of their own.
    void load() {
        // Only the address of the host's bundle is kept; action and TearDown dereference it, so
        // neither may use it before load has run.
        bundle = &host.loadBundle(MORVELANE_BUNDLE);
        loaded = true;
    }

    OfxStatus action(const char* name, const void* handle = nullptr, PropertySet* in = nullptr) {
        // No out-argument set is passed; describe and describe-in-context leave their results in
        // the descriptor's properties and parameters.
        return bundle->plugin().callAction(name, handle, in, nullptr);
    }

    // A descriptor as describe receives it; `withFilePath` false leaves the bundle path out.
    static std::unique_ptr<EffectObject> makeDescriptor(bool withFilePath = true) {
        // The declarations are built in a scratch set and copied one by one, so the file path can
        // be dropped by name while every other declared property reaches the descriptor.
        auto effect = std::make_unique<EffectObject>(ofxhost::EffectRole::ContextDescriptor,
                                                     "fresh descriptor");
        PropertySet declared("declarations");
        ofxhost::declareEffectDescriptor(declared, "/bundles/Morvelane.ofx.bundle");
        for (const ofxhost::Property* property : declared.properties()) {
            if (withFilePath || property->name() != kOfxPluginPropFilePath) {
                effect->properties().declare(property->declaration());
            }
        }
        return effect;
    }

    OfxStatus describe(EffectObject& effect) { return action(kOfxActionDescribe, effect.handle()); }

    OfxStatus describeInContext(EffectObject& effect) {
        // Describe-in-context takes its context from the in-arguments; General is the context both
        // bundle path tests read the parameter from.
        PropertySet in("describe-in-context arguments");
        in.declare(
            ofxhost::stringProperty(kOfxImageEffectPropContext, {kOfxImageEffectContextGeneral}));
        return action(kOfxImageEffectActionDescribeInContext, effect.handle(), &in);
    }

    ofxhost::Host host;
    // Declared after host, so host is already constructed when the recorder is built from its OFX
    // host structure; members initialise in declaration order.
    PropertyRecorder recorder{host.ofxHost()};
    ofxhost::Bundle* bundle = nullptr;
    void* library = nullptr;
    OfxPlugin* (*getPlugin)(int) = nullptr;
    int (*countPlugins)() = nullptr;
    // Set by load and read by TearDown, so tests that never load skip the unload and its status
    // check.
    bool loaded = false;
};

TEST_F(BundleEntry, AFirstOfxGetPluginRegistersTheOneEffect) {
    // OfxGetPlugin is called here before OfxGetNumberOfPlugins, so the plug-in must be available
    // without the count having been asked first.
    const OfxPlugin* first = getPlugin(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(first->apiVersion, 1);
    EXPECT_STREQ(first->pluginIdentifier, "zov.morvelane.1.0");
    EXPECT_EQ(first->pluginVersionMajor, 1u);
    EXPECT_EQ(first->pluginVersionMinor, 0u);
    // Index 1 is past the single effect and must yield null.
    EXPECT_EQ(getPlugin(1), nullptr);
    // The count stays at one over repeated calls, so a call that registered the effect again would
    // show up as a higher count.
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(countPlugins(), 1);
    }
    // The same pointer on a later call shows the plug-in struct is kept, not rebuilt per call.
    EXPECT_EQ(getPlugin(0), first);
}

TEST_F(BundleEntry, ExportsTheDiscreteGpuHint) {
    // The hint is an exported 32-bit integer variable, so dlsym gives its address and the test
    // reads the value through it.
    const auto* hint = static_cast<const std::int32_t*>(dlsym(library, "NvOptimusEnablementCuda"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(*hint, 1);
}

TEST_F(BundleEntry, DescribeSetsTheEffectPropertiesInOrder) {
    load();
    std::unique_ptr<EffectObject> effect = makeDescriptor();
    ASSERT_EQ(describe(*effect), kOfxStatOK);
    // Supported contexts appear as two entries, filter then general, one per value; the integer
    // flags are recorded as the text "0", and the GPU render flags as the string "false".
    const PropertyValues expected = {
        {kOfxPropLabel, kLabel},
        {kOfxPropShortLabel, kLabel},
        {kOfxPropLongLabel, kLabel},
        {kOfxImageEffectPluginPropGrouping, "ZOV"},
        {kOfxPropPluginDescription, "Morvelane"},
        {kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextFilter},
        {kOfxImageEffectPropSupportedContexts, kOfxImageEffectContextGeneral},
        {kOfxImageEffectPropSupportedPixelDepths, kOfxBitDepthFloat},
        {kOfxImageEffectPluginPropSingleInstance, "0"},
        {kOfxImageEffectPluginPropHostFrameThreading, "0"},
        {kOfxImageEffectPropSupportsMultiResolution, "0"},
        {kOfxImageEffectPropSupportsTiles, "0"},
        {kOfxImageEffectPropTemporalClipAccess, "0"},
        {kOfxImageEffectPluginPropFieldRenderTwiceAlways, "0"},
        {kOfxImageEffectPropSupportsMultipleClipPARs, "0"},
        {kOfxImageEffectPropOpenCLRenderSupported, "false"},
        {kOfxImageEffectPropCudaRenderSupported, "false"},
        {kOfxImageEffectPropCudaStreamSupported, "false"},
        {kOfxImageEffectPropNoSpatialAwareness, "false"},
    };
    // Only sets on this descriptor's property handle are compared, in order, so a reordered,
    // missing or extra set fails the test.
    EXPECT_EQ(recorder.setsOn(effect->properties().handle()), expected);
}

// A host may not know the labels, the description, or a flag whose value is what an unaware host
// assumes anyway; every other refusal, and any refused value, ends the description.
TEST_F(BundleEntry, DescribeToleratesOnlyWhatAnUnawareHostAssumes) {
    load();
    // Each case is the refused property, the status the recorder answers with, and the status
    // describe must then return. For example, a refused label gives kOfxStatErrMissingHostFeature,
    // a value error on NoSpatialAwareness becomes kOfxStatFailed, and a bad handle is passed
    // through unchanged.
    const std::tuple<const char*, OfxStatus, OfxStatus> cases[] = {
        {kOfxPropShortLabel, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxPropLongLabel, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxPropPluginDescription, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxImageEffectPropOpenCLRenderSupported, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxImageEffectPropCudaRenderSupported, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxImageEffectPropCudaStreamSupported, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxImageEffectPropNoSpatialAwareness, kOfxStatErrUnknown, kOfxStatOK},
        {kOfxImageEffectPropNoSpatialAwareness, kOfxStatErrUnsupported, kOfxStatOK},
        {kOfxPropLabel, kOfxStatErrUnknown, kOfxStatErrMissingHostFeature},
        {kOfxImageEffectPluginPropGrouping, kOfxStatErrUnknown, kOfxStatErrMissingHostFeature},
        {kOfxImageEffectPluginPropSingleInstance, kOfxStatErrUnknown,
         kOfxStatErrMissingHostFeature},
        {kOfxImageEffectPropNoSpatialAwareness, kOfxStatErrValue, kOfxStatFailed},
        {kOfxImageEffectPropOpenCLRenderSupported, kOfxStatErrBadHandle, kOfxStatErrBadHandle},
    };
    for (const auto& [property, refusal, status] : cases) {
        // One property is refused per case; allowAll after the check clears it, so refusals never
        // accumulate across cases.
        recorder.refuse(property, refusal);
        // A new descriptor for each case, so no case sees values an earlier describe left behind.
        std::unique_ptr<EffectObject> effect = makeDescriptor();
        EXPECT_EQ(describe(*effect), status) << property << " refused with " << refusal;
        recorder.allowAll();
    }
}

TEST_F(BundleEntry, BundlePathGetsExactlyOneSeparatorAdded) {
    load();
    // A path that already ends in a separator still gets one more and becomes a double slash, so
    // the effect appends without normalising.
    const std::pair<std::string, std::string> cases[] = {
        {"/plugins/Morvelane.ofx.bundle", "/plugins/Morvelane.ofx.bundle/"},
        {"/plugins/Morvelane.ofx.bundle/", "/plugins/Morvelane.ofx.bundle//"},
    };
    for (const auto& [hostPath, expected] : cases) {
        std::unique_ptr<EffectObject> effect = makeDescriptor();
        // Replaces the path makeDescriptor declared before describe-in-context reads it.
        effect->properties().setString(kOfxPluginPropFilePath, hostPath);
        ASSERT_EQ(describeInContext(*effect), kOfxStatOK) << hostPath;
        // The derived path is read back as the string default of the settings_bundleAbsPath
        // parameter.
        EXPECT_EQ(effect->params()
                      .find("settings_bundleAbsPath")
                      ->properties()
                      .getString(kOfxParamPropDefault),
                  expected);
    }
}

// Some hosts never write the bundle path; the loaded binary lies inside its bundle.
TEST_F(BundleEntry, WithoutABundlePathTheBinaryFindsItsBundle) {
    load();
    // false leaves kOfxPluginPropFilePath undeclared, so the effect has to find the path without
    // the host.
    std::unique_ptr<EffectObject> effect = makeDescriptor(false);
    ASSERT_EQ(describeInContext(*effect), kOfxStatOK);
    // canonical turns the build's bundle path into an absolute path with links resolved; that form
    // plus one separator is what the effect must produce.
    EXPECT_EQ(effect->params()
                  .find("settings_bundleAbsPath")
                  ->properties()
                  .getString(kOfxParamPropDefault),
              std::filesystem::canonical(MORVELANE_BUNDLE).string() + "/");
}

} // namespace
