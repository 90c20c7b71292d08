// The binary's C entry: registration, loading against a host, action dispatch, and every
// exception turned into a status at the boundary.

#include "TestPlugin.h"

#include "ofxhost/EffectProperties.h"

#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxProgress.h"
#include "ofxTimeLine.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using ofxhost::Host;
using ofxhost::HostOptions;
using ofxhost::PropertySet;
using testplugin::hooks;
using testplugin::LoadedPlugin;
using testplugin::loadInto;
using testplugin::plugin;
using testplugin::unloadFrom;

// Loads into a fresh host with these options, then unloads again; answers the load's status.
OfxStatus loadWith(const HostOptions& options) {
    Host host(options);
    ofxhost::Bundle* bundle = nullptr;
    OfxStatus status = loadInto(host, &bundle);
    // Unloads whenever loadInto handed back a bundle, even after a failed load, and expects that
    // unload to answer OK; the load's status is returned only afterwards, so callers compare it
    // with the unload already done.
    if (bundle != nullptr) {
        EXPECT_EQ(unloadFrom(host, *bundle), kOfxStatOK);
    }
    return status;
}

// Run as the process's first calls: ctest starts one process per test.
TEST(Registration, ConcurrentFirstCallsRegisterOnce) {
    // Eight threads race for the first call: odd indices ask for the count and even ones for
    // record 0, so both entry points can be the one that triggers registration.
    std::vector<std::thread> threads;
    // Atomic because every thread adds to it concurrently; each thread adds 1 when its call
    // answered wrongly.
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
    // The count must be exactly one: racing first calls may not each register the factory.
    EXPECT_EQ(testplugin::registrationCount(), 1);
}

TEST(Registration, ListsTheFactoryOnceWithItsIdentity) {
    // Asking twice must not register the factory again and raise the count.
    EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
    EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
    const OfxPlugin* record = OfxGetPlugin(0);
    ASSERT_NE(record, nullptr);
    // Repeated lookups of index 0 hand back the same record, not a fresh copy.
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
    // The count is 1, so 0 is the only valid index; negatives, the next indices and both int
    // limits must all give null.
    for (int index : {-1, 1, 2, INT_MAX, INT_MIN}) {
        EXPECT_EQ(OfxGetPlugin(index), nullptr) << index;
    }
}

TEST(Registration, FirstCallMayBeOfxGetPlugin) {
    // With one process per test, this is the process's first call, so the lookup alone must
    // trigger registration.
    ASSERT_NE(OfxGetPlugin(0), nullptr);
    EXPECT_EQ(OfxGetNumberOfPlugins(), 1);
}

TEST(LoadAction, WithoutAHostIsABadHandle) {
    // With the host cleared, the load has no suites to fetch and must answer bad handle.
    plugin().setHost(nullptr);
    EXPECT_EQ(plugin().mainEntry(kOfxActionLoad, nullptr, nullptr, nullptr), kOfxStatErrBadHandle);
}

TEST(LoadAction, MissingRequiredSuiteFailsTheLoadAndLeavesNothingLoaded) {
    // Each required suite is withheld in turn; progress, timeline and interact are not in this
    // list, and other tests show a load can succeed without them.
    for (const char* suite : {kOfxPropertySuite, kOfxParameterSuite, kOfxImageEffectSuite,
                              kOfxMemorySuite, kOfxMultiThreadSuite, kOfxMessageSuite}) {
        HostOptions withheld;
        withheld.withheldSuites.insert(suite);
        Host host(withheld);
        EXPECT_EQ(loadInto(host), kOfxStatErrMissingHostFeature) << suite;
        // A refused load leaves no host description behind.
        EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr) << suite;
        // A normal load straight afterwards must succeed, showing the failed attempt left nothing
        // that blocks the next one.
        EXPECT_EQ(loadWith({}), kOfxStatOK) << suite;
    }
}

TEST(LoadAction, ReadsTheHostDescription) {
    HostOptions options;
    // The first context string is one this layer cannot map, and it is put ahead of the general
    // context to show that parsing continues after it.
    options.adjustHostDescription = [](PropertySet& description) {
        description.setStrings(
            kOfxImageEffectPropSupportedContexts,
            {"OfxImageEffectContextNotYetInvented", kOfxImageEffectContextGeneral});
    };
    // Progress and timeline are withheld, so the load must succeed and the matching support flags
    // below must read false.
    options.withheldSuites = {kOfxProgressSuite, kOfxTimeLineSuite};
    Host host(options);
    ofxhost::Bundle* bundle = nullptr;
    ASSERT_EQ(loadInto(host, &bundle), kOfxStatOK);
    const OFX::ImageEffectHostDescription* description = OFX::getImageEffectHostDescription();
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->hostName, host.description().getString(kOfxPropName));
    // These values come from the test host's default description, read through the loaded layer.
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
    EXPECT_EQ(unloadFrom(host, *bundle), kOfxStatOK);
    // Unloading clears the description again, so no later load can see stale host data.
    EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr);
}

TEST(LoadAction, MissingRequiredHostPropertyIsAMissingHostFeature) {
    HostOptions options;
    // The host answers kOfxStatErrUnknown for the background property; the layer reports that as
    // the host lacking a feature, not as a plain failure.
    options.refusedProperties = {{kOfxImageEffectHostPropIsBackground, kOfxStatErrUnknown}};
    EXPECT_EQ(loadWith(options), kOfxStatErrMissingHostFeature);
}

TEST(LoadAction, InteractSuiteIsRequiredOnlyByAHostWithOverlays) {
    HostOptions options;
    options.adjustHostDescription = [](PropertySet& description) {
        // Turning overlays on makes the interact suite required; the same options are reused so
        // the second load differs only in serving that suite.
        description.setInt(kOfxImageEffectPropSupportsOverlays, 1);
    };
    EXPECT_EQ(loadWith(options), kOfxStatErrMissingHostFeature);
    options.serveInteractSuite = true;
    EXPECT_EQ(loadWith(options), kOfxStatOK);
}

TEST(LoadAction, FactoryFailureUnloadsTheLayerAgain) {
    // A throwing factory load must come out as kOfxStatFailed, and the layer must clear its host
    // description again.
    hooks().load = [] { throw std::runtime_error("cannot load"); };
    EXPECT_EQ(loadWith({}), kOfxStatFailed);
    EXPECT_EQ(OFX::getImageEffectHostDescription(), nullptr);
    // The hooks are shared by every test in the process, so the throwing hook is reset here;
    // EXPECT failures do not return early, so this line always runs.
    hooks() = testplugin::Hooks();
}

// One row of the exception table: a label for the failure message, the body the handler runs, and
// the status the host must receive.
struct ThrowingHandler {
    const char* what;
    std::function<void()> thrower;
    OfxStatus expected;
};

TEST_F(LoadedPlugin, ExceptionsOfAnInstanceChangedHandlerBecomeStatuses) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    // A Suite exception carrying OK still reports kOfxStatFailed, so a throw never reads as
    // success; unknown properties and an inadequate host become missing host feature, bad_alloc
    // becomes a memory error, and any other type, even an int, becomes failed.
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
    auto inArgs = testplugin::instanceChangedArgs("button", kOfxChangeUserEdited, 0.0);
    for (const ThrowingHandler& c : cases) {
        // The hook is replaced on each pass, so every action runs only the current case's thrower.
        hooks().changedParam = [&](OFX::ImageEffect&, const std::string&) { c.thrower(); };
        EXPECT_EQ(action(kOfxActionInstanceChanged, instance.effect().handle(), inArgs.get()),
                  c.expected)
            << c.what;
    }
}

TEST_F(LoadedPlugin, InstanceChangedNamesTheParameterAndReason) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    std::string changed;
    hooks().changedParam = [&](OFX::ImageEffect&, const std::string& name) { changed = name; };
    auto inArgs = testplugin::instanceChangedArgs("gain", kOfxChangePluginEdited, 1.0);
    OfxImageEffectHandle handle = instance.effect().handle();
    // Begin instance changed has no hook and answers reply default, like the change itself when
    // the handler returns normally.
    EXPECT_EQ(action(kOfxActionBeginInstanceChanged, handle, inArgs.get()), kOfxStatReplyDefault);
    EXPECT_EQ(action(kOfxActionInstanceChanged, handle, inArgs.get()), kOfxStatReplyDefault);
    EXPECT_EQ(changed, "gain");
    // A change reason the layer does not know fails the action before the handler can be called.
    inArgs->setString(kOfxPropChangeReason, "OfxChangeByMagic");
    EXPECT_EQ(action(kOfxActionInstanceChanged, handle, inArgs.get()), kOfxStatFailed);
}

TEST_F(LoadedPlugin, RequiredHandlesAndArgumentsMissingAreBadHandles) {
    // Each call below leaves out one handle or argument set the action needs, and each must answer
    // bad handle rather than dereference a null.
    const ofxhost::EffectObject& described = describeInContext();
    OfxImageEffectHandle instance = createInstance(described).effect().handle();
    // The orphan gets instance properties but the create action is never run on it, so it carries
    // no instance data for the plug-in to find.
    ofxhost::EffectObject orphan(ofxhost::EffectRole::Instance, "instance never created");
    ofxhost::declareEffectInstance(orphan.properties(), described.properties(),
                                   kOfxImageEffectContextFilter, {}, nullptr);
    PropertySet args("empty arguments");
    EXPECT_EQ(action(kOfxActionDescribe, nullptr), kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext,
                     const_cast<ofxhost::EffectObject&>(described).handle(), nullptr),
              kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxImageEffectActionRender, instance, nullptr), kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxActionInstanceChanged, instance, nullptr), kOfxStatErrBadHandle);
    // Region of definition is given in-arguments but no out-arguments to write its answer to.
    EXPECT_EQ(action(kOfxImageEffectActionGetRegionOfDefinition, instance, &args, nullptr),
              kOfxStatErrBadHandle);
    // An instance the plug-in never created has no object to act on.
    EXPECT_EQ(action(kOfxActionPurgeCaches, orphan.handle()), kOfxStatErrBadHandle);
    EXPECT_EQ(action(kOfxActionDestroyInstance, orphan.handle()), kOfxStatErrBadHandle);
}

TEST_F(LoadedPlugin, UnknownAndNullActionsAskForTheDefault) {
    // A name the dispatcher does not match and a null name both leave the work to the host.
    EXPECT_EQ(action("OfxActionThatDoesNotExist"), kOfxStatReplyDefault);
    EXPECT_EQ(action(nullptr), kOfxStatReplyDefault);
}

TEST_F(LoadedPlugin, UntrappedImageEffectActionsAskForTheDefault) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    // The render arguments are reused for every action and given a region of interest, so each
    // action finds the in-arguments it reads.
    auto in = testplugin::renderArgs(0.0, {0, 0, 4, 3}, {1.0, 1.0});
    in->declare(
        ofxhost::doubleProperty(kOfxImageEffectPropRegionOfInterest, {0.0, 0.0, 4.0, 3.0}, 4));
    for (const char* name :
         {kOfxImageEffectActionIsIdentity, kOfxImageEffectActionGetRegionOfDefinition,
          kOfxImageEffectActionGetRegionsOfInterest, kOfxImageEffectActionGetFramesNeeded,
          kOfxImageEffectActionGetClipPreferences, kOfxImageEffectActionGetTimeDomain,
          kOfxActionPurgeCaches, kOfxActionSyncPrivateData, kOfxActionBeginInstanceEdit,
          kOfxActionEndInstanceEdit}) {
        // A fresh, empty out set per action, and a cleared journal, so any error is charged to the
        // action that caused it.
        PropertySet out("empty outArgs");
        host->journal().clear();
        EXPECT_EQ(action(name, instance.effect().handle(), in.get(), &out), kOfxStatReplyDefault)
            << name;
        // The out set holds nothing, so anything written to it would be refused and journaled.
        EXPECT_TRUE(out.properties().empty()) << name;
        EXPECT_TRUE(host->journal().errors().empty()) << name;
    }
}

TEST_F(LoadedPlugin, CreateAndDestroyKeepTheInstanceDataProperty) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    // The reference stays usable after the destroy action, since the host still owns the instance
    // object.
    const PropertySet& properties = instance.effect().properties();
    EXPECT_NE(properties.getPointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(effectOf(instance).getContext(), OFX::eContextFilter);
    EXPECT_EQ(action(kOfxActionDestroyInstance, instance.effect().handle()), kOfxStatOK);
    // Destroying the instance clears the instance data pointer, so nothing can reach the deleted
    // effect afterwards.
    EXPECT_EQ(properties.getPointer(kOfxPropInstanceData), nullptr);
}

std::unique_ptr<PropertySet> renderArgs() {
    // Time 3, window {1, 0, 4, 2} and scale {1, 0.5}; the render tests below check these values
    // after they come through the layer.
    return testplugin::renderArgs(3.0, {1, 0, 4, 2}, {1.0, 0.5});
}

TEST_F(LoadedPlugin, RenderReadsTimeWindowScaleAndGpuArguments) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    OFX::RenderArguments seen;
    hooks().render = [&](OFX::ImageEffect&, const OFX::RenderArguments& args) { seen = args; };
    // Only the addresses of these two ints matter: they show which pointer reached the render
    // arguments.
    int streamToken = 0;
    int queueToken = 0;
    auto in = renderArgs();
    in->declare(ofxhost::boolProperty(kOfxImageEffectPropCudaEnabled, 1));
    in->declare(ofxhost::pointerProperty(kOfxImageEffectPropCudaStream))
        .write(0, static_cast<void*>(&streamToken));
    // The OpenCL flag is 0 while a queue is still set, to show that the queue travels only with
    // its flag.
    in->declare(ofxhost::boolProperty(kOfxImageEffectPropOpenCLEnabled, 0));
    in->declare(ofxhost::pointerProperty(kOfxImageEffectPropOpenCLCommandQueue))
        .write(0, static_cast<void*>(&queueToken));
    ASSERT_EQ(action(kOfxImageEffectActionRender, instance.effect().handle(), in.get()),
              kOfxStatOK);
    EXPECT_EQ(seen.time, 3.0);
    EXPECT_EQ(seen.renderWindow.x1, 1);
    EXPECT_EQ(seen.renderWindow.y2, 2);
    EXPECT_EQ(seen.renderScale.y, 0.5);
    EXPECT_EQ(seen.fieldToRender, OFX::eFieldNone);
    EXPECT_TRUE(seen.isEnabledCudaRender);
    EXPECT_EQ(seen.pCudaStream, &streamToken);
    EXPECT_FALSE(seen.isEnabledOpenCLRender);
    EXPECT_EQ(seen.pOpenCLCmdQ, nullptr) << "a queue without its flag is not passed on";
    // Metal properties are never declared, so an absent flag must read as disabled.
    EXPECT_FALSE(seen.isEnabledMetalRender);
}

TEST_F(LoadedPlugin, RenderWithoutGpuPropertiesIsACpuRender) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    OFX::RenderArguments seen;
    // Pre-set to true so the check below shows the layer wrote false, instead of the field keeping
    // its earlier value.
    seen.isEnabledCudaRender = true;
    hooks().render = [&](OFX::ImageEffect&, const OFX::RenderArguments& args) { seen = args; };
    auto in = renderArgs();
    ASSERT_EQ(action(kOfxImageEffectActionRender, instance.effect().handle(), in.get()),
              kOfxStatOK);
    EXPECT_FALSE(seen.isEnabledCudaRender);
    EXPECT_EQ(seen.pCudaStream, nullptr);
}

TEST_F(LoadedPlugin, RenderFailureReachesTheHostAsItsStatus) {
    ofxhost::Instance& instance = createInstance(describeInContext());
    hooks().render = [](OFX::ImageEffect&, const OFX::RenderArguments&) {
        // The render hook throws a Suite exception; its status, not a generic failure, must reach
        // the host.
        throw OFX::Exception::Suite(kOfxStatErrUnsupported);
    };
    auto in = renderArgs();
    EXPECT_EQ(action(kOfxImageEffectActionRender, instance.effect().handle(), in.get()),
              kOfxStatErrUnsupported);
}

TEST_F(LoadedPlugin, DescribeInContextRefusedByTheHostFailsWithItsStatus) {
    const std::pair<OfxStatus, OfxStatus> cases[] = {
        {kOfxStatErrUnsupported, kOfxStatErrUnsupported},
        {kOfxStatErrExists, kOfxStatErrExists},
        {kOfxStatErrMemory, kOfxStatErrMemory},
    };
    // The hook defines one parameter, which each host below refuses with a different status.
    hooks().describeInContext = [](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        desc.defineDoubleParam("gain");
    };
    for (const auto& c : cases) {
        HostOptions options;
        options.refusedParams = {{"gain", c.first}};
        EXPECT_EQ(loadWith(options), c.second);
    }
}

TEST_F(LoadedPlugin, RefusedClipEndsDescribeInContext) {
    bool reachedAfterClip = false;
    hooks().describeInContext = [&](OFX::ImageEffectDescriptor& desc, OFX::ContextEnum) {
        // The refused clip throws out of defineClip, so the line after it never runs.
        desc.defineClip(kOfxImageEffectSimpleSourceClipName);
        reachedAfterClip = true;
    };
    HostOptions options;
    options.refusedClips = {{kOfxImageEffectSimpleSourceClipName, kOfxStatErrUnsupported}};
    EXPECT_EQ(loadWith(options), kOfxStatErrUnsupported);
    EXPECT_FALSE(reachedAfterClip);
}

TEST_F(LoadedPlugin, UnknownContextFailsDescribeInContext) {
    ofxhost::EffectObject described(ofxhost::EffectRole::ContextDescriptor, "fresh descriptor");
    // A descriptor set up directly, with a context string the layer cannot map, so describe in
    // context must fail without calling the hook.
    ofxhost::declareEffectDescriptor(described.properties(), testplugin::kBundlePath);
    PropertySet in("describe-in-context arguments");
    in.declare(
        ofxhost::stringProperty(kOfxImageEffectPropContext, {"OfxImageEffectContextUnheardOf"}));
    EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext, described.handle(), &in),
              kOfxStatFailed);
}

TEST_F(LoadedPlugin, DescribeAppendsContextsAndDepthsAtTheNextIndex) {
    hooks().describe = [](OFX::ImageEffectDescriptor& desc) {
        desc.addSupportedContext(OFX::eContextFilter);
        desc.addSupportedContext(OFX::eContextGeneral);
        // Only the float depth is expected to be written; the custom depth leaves no entry, so the
        // dimension below is 1.
        desc.addSupportedBitDepth(OFX::eBitDepthFloat);
        desc.addSupportedBitDepth(OFX::eBitDepthCustom);
        desc.setLabels("Label", "Short", "Long");
    };
    HostOptions options;
    // The host refuses the short label, yet describe still succeeds and the long label is still
    // written.
    options.refusedProperties = {{kOfxPropShortLabel, kOfxStatErrUnknown}};
    useHostOptions(options);
    const PropertySet& described = loaded().descriptor().properties();
    EXPECT_EQ(described.dimension(kOfxImageEffectPropSupportedContexts), 2);
    // The second context lands at index 1, after the first, instead of overwriting index 0.
    EXPECT_EQ(described.getString(kOfxImageEffectPropSupportedContexts, 1),
              kOfxImageEffectContextGeneral);
    EXPECT_EQ(described.dimension(kOfxImageEffectPropSupportedPixelDepths), 1);
    EXPECT_EQ(described.getString(kOfxPropLongLabel), "Long");
}

} // namespace
