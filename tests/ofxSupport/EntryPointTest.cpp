// The binary's C entry: registration, loading against a host, action dispatch, and every
// exception turned into a status at the boundary.

#include "TestPlugin.h"

#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using fakehost::FakeHost;
using fakehost::PropertyStore;
using testplugin::hooks;
using testplugin::LoadedPlugin;
using testplugin::plugin;

OfxStatus load() {
    return fakehost::callAction(plugin(), kOfxActionLoad);
}
OfxStatus unload() {
    return fakehost::callAction(plugin(), kOfxActionUnload);
}

// Run as the process's first calls: ctest starts one process per test.
TEST(Registration, ConcurrentFirstCallsRegisterOnce) {
    std::vector<std::thread> threads;
    std::atomic<int> wrongCounts{0};
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&wrongCounts, i] {
            const bool counted = i % 2 ? OfxGetNumberOfPlugins() == 1 : OfxGetPlugin(0) != nullptr;
            wrongCounts += counted ? 0 : 1;
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrongCounts, 0);
    EXPECT_EQ(testplugin::registrationCount(), 1);
}

TEST(Registration, ListsTheFactoryOnceWithItsIdentity) {
    EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
    EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
    const OfxPlugin* record = OfxGetPlugin(0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record, OfxGetPlugin(0));
    EXPECT_STREQ(record->pluginApi, "OfxImageEffectPluginAPI");
    EXPECT_EQ(record->apiVersion, 1);
    EXPECT_STREQ(record->pluginIdentifier, testplugin::kIdentifier);
    EXPECT_EQ(record->pluginVersionMajor, 2u);
    EXPECT_EQ(record->pluginVersionMinor, 7u);
    EXPECT_NE(record->setHost, nullptr);
    EXPECT_NE(record->mainEntry, nullptr);
}

TEST(Registration, OutOfRangeIndexGivesNull) {
    for (int index : {-1, 1, 2, INT_MAX, INT_MIN}) {
        EXPECT_EQ(OfxGetPlugin(index), nullptr) << index;
    }
}

TEST(Registration, FirstCallMayBeOfxGetPlugin) {
    ASSERT_NE(OfxGetPlugin(0), nullptr);
    EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
}

TEST(LoadAction, WithoutAHostIsABadHandle) {
    plugin().setHost(nullptr);
    EXPECT_EQ(load(), kOfxStatErrBadHandle);
}

TEST(LoadAction, MissingRequiredSuiteFailsTheLoadAndLeavesNothingLoaded) {
    for (const char* suite : {kOfxPropertySuite, kOfxParameterSuite, kOfxImageEffectSuite,
                              kOfxMemorySuite, kOfxMultiThreadSuite, kOfxMessageSuite}) {
        FakeHost host;
        host.withheldSuites.insert(suite);
        plugin().setHost(host.ofxHost());
        EXPECT_EQ(load(), kOfxStatErrMissingHostFeature) << suite;
        EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr) << suite;
        host.withheldSuites.clear();
        EXPECT_EQ(load(), kOfxStatOK) << suite;
        EXPECT_EQ(unload(), kOfxStatOK) << suite;
    }
}

TEST(LoadAction, ReadsTheHostDescription) {
    FakeHost host;
    host.hostProps().set(kOfxImageEffectPropSupportedContexts,
                         {std::string("OfxImageEffectContextNotYetInvented"),
                          std::string(kOfxImageEffectContextGeneral)});
    plugin().setHost(host.ofxHost());
    ASSERT_EQ(load(), kOfxStatOK);
    const OFX::ImageEffectHostDescription* description = OFX::getImageEffectHostDescription();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->hostName, "test.fakehost");
    EXPECT_EQ(description->APIVersionMinor, 5);
    EXPECT_TRUE(description->supportsCudaRender);
    EXPECT_TRUE(description->supportsCudaStream);
    EXPECT_FALSE(description->supportsOpenCLRender);
    EXPECT_TRUE(description->supportsStrChoice);
    EXPECT_TRUE(description->supportsMessageSuiteV2);
    EXPECT_FALSE(description->supportsProgressSuite);
    EXPECT_FALSE(description->supportsTimeLineSuite);
    // A context this layer does not know is skipped, not a reason to refuse the host.
    EXPECT_EQ(description->supportedContexts, std::vector<OFX::ContextEnum>{OFX::eContextGeneral});
    EXPECT_EQ(unload(), kOfxStatOK);
    EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr);
}

TEST(LoadAction, MissingRequiredHostPropertyIsAMissingHostFeature) {
    FakeHost host;
    host.hostProps().refuse(kOfxImageEffectHostPropIsBackground, kOfxStatErrUnknown);
    plugin().setHost(host.ofxHost());
    EXPECT_EQ(load(), kOfxStatErrMissingHostFeature);
}

TEST(LoadAction, InteractSuiteIsRequiredOnlyByAHostWithOverlays) {
    FakeHost host;
    host.hostProps().set(kOfxImageEffectPropSupportsOverlays, 1);
    plugin().setHost(host.ofxHost());
    EXPECT_EQ(load(), kOfxStatErrMissingHostFeature);
    host.serveInteractSuite = true;
    EXPECT_EQ(load(), kOfxStatOK);
    EXPECT_EQ(unload(), kOfxStatOK);
}

TEST(LoadAction, FactoryFailureUnloadsTheLayerAgain) {
    FakeHost host;
    plugin().setHost(host.ofxHost());
    hooks().load = [] { throw std::runtime_error("cannot load"); };
    EXPECT_EQ(load(), kOfxStatFailed);
    EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr);
    hooks() = testplugin::Hooks();
}

struct ThrowingHandler {
    const char* what;
    std::function<void()> thrower;
    OfxStatus expected;
};

TEST_F(LoadedPlugin, ExceptionsOfAnInstanceChangedHandlerBecomeStatuses) {
    fakehost::Effect& instance = createInstance(describeInContext());
    const ThrowingHandler cases[] = {
        {"nothing", [] {}, kOfxStatReplyDefault},
        {"suite", [] { throw OFX::Exception::Suite(kOfxStatErrValue); }, kOfxStatErrValue},
        {"suite ok", [] { throw OFX::Exception::Suite(kOfxStatOK); }, kOfxStatFailed},
        {"property unknown", [] { throw OFX::Exception::PropertyUnknownToHost("p"); },
         kOfxStatErrMissingHostFeature},
        {"property illegal", [] { throw OFX::Exception::PropertyValueIllegalToHost("p"); },
         kOfxStatFailed},
        {"type request", [] { throw OFX::Exception::TypeRequest("t"); }, kOfxStatFailed},
        {"host inadequate", [] { throw OFX::Exception::HostInadequate("h"); },
         kOfxStatErrMissingHostFeature},
        {"bad_alloc", [] { throw std::bad_alloc(); }, kOfxStatErrMemory},
        {"runtime_error", [] { throw std::runtime_error("boom"); }, kOfxStatFailed},
        {"int", [] { throw 7; }, kOfxStatFailed},
    };
    PropertyStore inArgs;
    inArgs.set(kOfxPropType, std::string(kOfxTypeParameter));
    inArgs.set(kOfxPropName, std::string("button"));
    inArgs.set(kOfxPropChangeReason, std::string(kOfxChangeUserEdited));
    inArgs.set(kOfxPropTime, 0.0);
    inArgs.set(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    for (const ThrowingHandler& c : cases) {
        hooks().changedParam = [&](OFX::ImageEffect&, const std::string&) { c.thrower(); };
        EXPECT_EQ(action(kOfxActionInstanceChanged, instance.handle(), &inArgs), c.expected)
            << c.what;
    }
}

TEST_F(LoadedPlugin, InstanceChangedNamesTheParameterAndReason) {
    fakehost::Effect& instance = createInstance(describeInContext());
    std::string changed;
    hooks().changedParam = [&](OFX::ImageEffect&, const std::string& name) { changed = name; };
    PropertyStore inArgs;
    inArgs.set(kOfxPropType, std::string(kOfxTypeParameter));
    inArgs.set(kOfxPropName, std::string("gain"));
    inArgs.set(kOfxPropChangeReason, std::string(kOfxChangePluginEdited));
    inArgs.set(kOfxPropTime, 1.0);
    inArgs.set(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    EXPECT_EQ(action(kOfxActionBeginInstanceChanged, instance.handle(), &inArgs),
              kOfxStatReplyDefault);
    EXPECT_EQ(action(kOfxActionInstanceChanged, instance.handle(), &inArgs), kOfxStatReplyDefault);
    EXPECT_EQ(changed, "gain");
    inArgs.set(kOfxPropChangeReason, std::string("OfxChangeByMagic"));
    EXPECT_EQ(action(kOfxActionInstanceChanged, instance.handle(), &inArgs), kOfxStatFailed);
}

TEST_F(LoadedPlugin, RequiredHandlesAndArgumentsMissingAreBadHandles) {
    fakehost::Effect& described = describeInContext();
    fakehost::Effect& instance = createInstance(described);
    const auto orphan = host.makeInstance(described, kOfxImageEffectContextFilter);
    PropertyStore args;
    EXPECT_EQ(action(kOfxActionDescribe, nullptr), kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext, described.handle(), nullptr),
              kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxImageEffectActionRender, instance.handle(), nullptr),
              kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxActionInstanceChanged, instance.handle(), nullptr), kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxImageEffectActionGetRegionOfDefinition, instance.handle(), &args, nullptr),
              kOfxStatErrBadHandle);
    // An instance the plug-in never created has no object to act on.
    EXPECT_EQ(action(kOfxActionPurgeCaches, orphan->handle()), kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxActionDestroyInstance, orphan->handle()), kOfxStatErrBadHandle);
}

TEST_F(LoadedPlugin, UnknownAndNullActionsAskForTheDefault) {
    EXPECT_EQ(action("OfxActionThatDoesNotExist"), kOfxStatReplyDefault);
    EXPECT_EQ(action(nullptr), kOfxStatReplyDefault);
}

TEST_F(LoadedPlugin, UntrappedImageEffectActionsAskForTheDefault) {
    fakehost::Effect& instance = createInstance(describeInContext());
    PropertyStore in;
    in.set(kOfxPropTime, 0.0);
    in.set(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    in.set(kOfxImageEffectPropRegionOfInterest, {0.0, 0.0, 4.0, 3.0});
    in.set(kOfxImageEffectPropFieldToRender, std::string(kOfxImageFieldNone));
    in.set(kOfxImageEffectPropRenderWindow, {0, 0, 4, 3});
    for (const char* name :
         {kOfxImageEffectActionIsIdentity, kOfxImageEffectActionGetRegionOfDefinition,
          kOfxImageEffectActionGetRegionsOfInterest, kOfxImageEffectActionGetFramesNeeded,
          kOfxImageEffectActionGetClipPreferences, kOfxImageEffectActionGetTimeDomain,
          kOfxActionPurgeCaches, kOfxActionSyncPrivateData, kOfxActionBeginInstanceEdit,
          kOfxActionEndInstanceEdit}) {
        PropertyStore out;
        EXPECT_EQ(action(name, instance.handle(), &in, &out), kOfxStatReplyDefault) << name;
        EXPECT_TRUE(out._props.empty()) << name;
    }
}

TEST_F(LoadedPlugin, CreateAndDestroyKeepTheInstanceDataProperty) {
    fakehost::Effect& instance = createInstance(describeInContext());
    EXPECT_NE(instance.props.getPointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(effectOf(instance).getContext(), OFX::eContextFilter);
    EXPECT_EQ(action(kOfxActionDestroyInstance, instance.handle()), kOfxStatOK);
    EXPECT_EQ(instance.props.getPointer(kOfxPropInstanceData), nullptr);
}

PropertyStore renderArgs() {
    PropertyStore in;
    in.set(kOfxPropTime, 3.0);
    in.set(kOfxImageEffectPropFieldToRender, std::string(kOfxImageFieldNone));
    in.set(kOfxImageEffectPropRenderWindow, {1, 0, 4, 2});
    in.set(kOfxImageEffectPropRenderScale, {1.0, 0.5});
    return in;
}

TEST_F(LoadedPlugin, RenderReadsTimeWindowScaleAndGpuArguments) {
    fakehost::Effect& instance = createInstance(describeInContext());
    OFX::RenderArguments seen;
    hooks().render = [&](OFX::ImageEffect&, const OFX::RenderArguments& args) { seen = args; };
    int streamToken = 0;
    int queueToken = 0;
    PropertyStore in = renderArgs();
    in.set(kOfxImageEffectPropCudaEnabled, 1);
    in.set(kOfxImageEffectPropCudaStream, static_cast<void*>(&streamToken));
    in.set(kOfxImageEffectPropOpenCLEnabled, 0);
    in.set(kOfxImageEffectPropOpenCLCommandQueue, static_cast<void*>(&queueToken));
    ASSERT_EQ(action(kOfxImageEffectActionRender, instance.handle(), &in), kOfxStatOK);
    EXPECT_EQ(seen.time, 3.0);
    EXPECT_EQ(seen.renderWindow.x1, 1);
    EXPECT_EQ(seen.renderWindow.y2, 2);
    EXPECT_EQ(seen.renderScale.y, 0.5);
    EXPECT_EQ(seen.fieldToRender, OFX::eFieldNone);
    EXPECT_TRUE(seen.isEnabledCudaRender);
    EXPECT_EQ(seen.pCudaStream, &streamToken);
    EXPECT_FALSE(seen.isEnabledOpenCLRender);
    EXPECT_EQ(seen.pOpenCLCmdQ, nullptr) << "a queue without its flag is not passed on";
    EXPECT_FALSE(seen.isEnabledMetalRender);
}

TEST_F(LoadedPlugin, RenderWithoutGpuPropertiesIsACpuRender) {
    fakehost::Effect& instance = createInstance(describeInContext());
    OFX::RenderArguments seen;
    seen.isEnabledCudaRender = true;
    hooks().render = [&](OFX::ImageEffect&, const OFX::RenderArguments& args) { seen = args; };
    PropertyStore in = renderArgs();
    ASSERT_EQ(action(kOfxImageEffectActionRender, instance.handle(), &in), kOfxStatOK);
    EXPECT_FALSE(seen.isEnabledCudaRender);
    EXPECT_EQ(seen.pCudaStream, nullptr);
}

TEST_F(LoadedPlugin, RenderFailureReachesTheHostAsItsStatus) {
    fakehost::Effect& instance = createInstance(describeInContext());
    hooks().render = [](OFX::ImageEffect&, const OFX::RenderArguments&) {
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    };
    PropertyStore in = renderArgs();
    EXPECT_EQ(action(kOfxImageEffectActionRender, instance.handle(), &in), kOfxStatErrUnsupported);
}

TEST_F(LoadedPlugin, DescribeInContextRefusedByTheHostFailsWithItsStatus) {
    const std::pair<OfxStatus, OfxStatus> cases[] = {
        {kOfxStatErrUnsupported, kOfxStatErrUnsupported},
        {kOfxStatErrExists, kOfxStatErrExists},
        {kOfxStatErrMemory, kOfxStatErrMemory},
    };
    hooks().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        desc.defineDoubleParam("gain");
    };
    for (const auto& c : cases) {
        auto described = host.makeDescriptor();
        described->params.defineStatus = c.first;
        PropertyStore in;
        in.set(kOfxImageEffectPropContext, std::string(kOfxImageEffectContextGeneral));
        EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext, described->handle(), &in),
                  c.second);
    }
}

TEST_F(LoadedPlugin, RefusedClipEndsDescribeInContext) {
    bool reachedAfterClip = false;
    hooks().describeInContext = [&](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        desc.defineClip(kOfxImageEffectSimpleSourceClipName);
        reachedAfterClip = true;
    };
    auto described = host.makeDescriptor();
    described->clipDefineStatus = kOfxStatErrUnsupported;
    PropertyStore in;
    in.set(kOfxImageEffectPropContext, std::string(kOfxImageEffectContextFilter));
    EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext, described->handle(), &in),
              kOfxStatErrUnsupported);
    EXPECT_FALSE(reachedAfterClip);
}

TEST_F(LoadedPlugin, UnknownContextFailsDescribeInContext) {
    auto described = host.makeDescriptor();
    PropertyStore in;
    in.set(kOfxImageEffectPropContext, std::string("OfxImageEffectContextUnheardOf"));
    EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext, described->handle(), &in),
              kOfxStatFailed);
}

TEST_F(LoadedPlugin, DescribeAppendsContextsAndDepthsAtTheNextIndex) {
    hooks().describe = [](OFX::ImageEffectDescriptor& desc) {
        desc.addSupportedContext(OFX::eContextFilter);
        desc.addSupportedContext(OFX::eContextGeneral);
        desc.addSupportedBitDepth(OFX::eBitDepthFloat);
        desc.addSupportedBitDepth(OFX::eBitDepthCustom);
        desc.setLabels("Label", "Short", "Long");
    };
    auto described = host.makeDescriptor();
    described->props.refuse(kOfxPropShortLabel, kOfxStatErrUnknown);
    ASSERT_EQ(action(kOfxActionDescribe, described->handle()), kOfxStatOK);
    EXPECT_EQ(described->props.dimension(kOfxImageEffectPropSupportedContexts), 2);
    EXPECT_EQ(described->props.getString(kOfxImageEffectPropSupportedContexts, 1),
              kOfxImageEffectContextGeneral);
    EXPECT_EQ(described->props.dimension(kOfxImageEffectPropSupportedPixelDepths), 1);
    EXPECT_EQ(described->props.getString(kOfxPropLongLabel), "Long");
}

} // namespace
