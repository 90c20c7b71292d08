// The plug-in binary through its exports, as a host loads it, with a property recorder between
// the fake host and the effect: what describe sets in which order, what it may fail to set, and
// the bundle path it derives from the host's.

#include "FakeHost.h"
#include "PropertyRecorder.h"

#include "ofxGPURender.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>

namespace {

using fakehost::Effect;
using fakehost::PropertyStore;

const std::string kLabel = "Morvelane 1.0.4 [beta-250730]";

class BundleEntry : public ::testing::Test {
protected:
    void SetUp() override {
        library = dlopen(MORVELANE_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        getPlugin = reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(library, "OfxGetPlugin"));
        countPlugins = reinterpret_cast<int (*)()>(dlsym(library, "OfxGetNumberOfPlugins"));
        ASSERT_NE(getPlugin, nullptr);
        ASSERT_NE(countPlugins, nullptr);
    }

    void TearDown() override {
        if (loaded) {
            EXPECT_EQ(action(kOfxActionUnload), kOfxStatOK);
        }
        if (library != nullptr) {
            dlclose(library);
        }
    }

    void load() {
        plugin = getPlugin(0);
        ASSERT_NE(plugin, nullptr);
        plugin->setHost(host.ofxHost());
        ASSERT_EQ(action(kOfxActionLoad), kOfxStatOK);
        loaded = true;
    }

    OfxStatus action(const char* name, const void* handle = nullptr, PropertyStore* in = nullptr) {
        return fakehost::callAction(*plugin, name, handle, in);
    }

    OfxStatus describe(Effect& effect) { return action(kOfxActionDescribe, effect.handle()); }

    OfxStatus describeInContext(Effect& effect) {
        PropertyStore in;
        in.set(kOfxImageEffectPropContext, std::string(kOfxImageEffectContextGeneral));
        return action(kOfxImageEffectActionDescribeInContext, effect.handle(), &in);
    }

    fakehost::FakeHost host;
    PropertyRecorder recorder{*host.ofxHost()};
    void* library = nullptr;
    OfxPlugin* (*getPlugin)(int) = nullptr;
    int (*countPlugins)() = nullptr;
    OfxPlugin* plugin = nullptr;
    bool loaded = false;
};

TEST_F(BundleEntry, AFirstOfxGetPluginRegistersTheOneEffect) {
    const OfxPlugin* first = getPlugin(0);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->pluginApi, kOfxImageEffectPluginApi);
    EXPECT_EQ(first->apiVersion, 1);
    EXPECT_STREQ(first->pluginIdentifier, "zov.morvelane.1.0");
    EXPECT_EQ(first->pluginVersionMajor, 1u);
    EXPECT_EQ(first->pluginVersionMinor, 0u);
    EXPECT_EQ(getPlugin(1), nullptr);
    for (int call = 0; call < 3; ++call) {
        EXPECT_EQ(countPlugins(), 1);
    }
    EXPECT_EQ(getPlugin(0), first);
}

TEST_F(BundleEntry, ExportsTheDiscreteGpuHint) {
    const auto* hint = static_cast<const std::int32_t*>(dlsym(library, "NvOptimusEnablementCuda"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(*hint, 1);
}

TEST_F(BundleEntry, DescribeSetsTheEffectPropertiesInOrder) {
    load();
    std::unique_ptr<Effect> effect = host.makeDescriptor();
    ASSERT_EQ(describe(*effect), kOfxStatOK);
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
    EXPECT_EQ(recorder.setsOn(effect->props.handle()), expected);
}

// A host may not know the labels, the description, or a flag whose value is what an unaware host
// assumes anyway; every other refusal, and any refused value, ends the description.
TEST_F(BundleEntry, DescribeToleratesOnlyWhatAnUnawareHostAssumes) {
    load();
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
        recorder.refuse(property, refusal);
        std::unique_ptr<Effect> effect = host.makeDescriptor();
        EXPECT_EQ(describe(*effect), status) << property << " refused with " << refusal;
        recorder.allowAll();
    }
}

TEST_F(BundleEntry, BundlePathGetsExactlyOneSeparatorAdded) {
    load();
    const std::pair<std::string, std::string> cases[] = {
        {"/plugins/Morvelane.ofx.bundle", "/plugins/Morvelane.ofx.bundle/"},
        {"/plugins/Morvelane.ofx.bundle/", "/plugins/Morvelane.ofx.bundle//"},
    };
    for (const auto& [hostPath, expected] : cases) {
        std::unique_ptr<Effect> effect = host.makeDescriptor();
        effect->props.set(kOfxPluginPropFilePath, hostPath);
        ASSERT_EQ(describeInContext(*effect), kOfxStatOK) << hostPath;
        EXPECT_EQ(effect->params.params.at("settings_bundleAbsPath")
                      ->props.getString(kOfxParamPropDefault),
                  expected);
    }
}

TEST_F(BundleEntry, WithoutABundlePathTheDescriptionFailsBeforeItsParameter) {
    load();
    std::unique_ptr<Effect> effect = host.makeDescriptor();
    effect->props._props.erase(kOfxPluginPropFilePath);
    EXPECT_NE(describeInContext(*effect), kOfxStatOK);
    EXPECT_EQ(effect->params.params.count("settings_bundleAbsPath"), 0u);
    EXPECT_EQ(effect->params.params.count("preset_global"), 1u);
}

} // namespace
