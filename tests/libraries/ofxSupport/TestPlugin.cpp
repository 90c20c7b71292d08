/*
 * Implements the plug-in that the host tests drive. TestFactory answers each action by running the
 * matching hook from a single process-wide Hooks record, or falls back to a default description
 * when none is set. Free helpers load and unload the plug-in through an ofxhost::Host using the
 * exported entry points, and build the inArgs a host would pass. LoadedPlugin loads lazily on the
 * first loaded() call, so every hook a test needs must be set before that call, since describe
 * runs during loading. TearDown destroys the instances the plug-in made, checks that every image
 * went back to the host, unloads the bundle and clears the hooks for the next test.
 */
#include "TestPlugin.h"

#include "ofxhost/Status.h"

#include <atomic>

namespace testplugin {

namespace {

// Bumped by every getPluginIDs call and read by registrationCount; it is atomic, so reads from
// other threads see whole values.
std::atomic<int> gRegistrations{0};

// The `;` leaves load to be defined below, and `{}` gives the factory an empty unload.
mDeclarePluginFactory(TestFactory, ;, {});

void TestFactory::load() {
    if (hooks().load) {
        hooks().load();
    }
}

void TestFactory::describe(OFX::ImageEffectDescriptor& desc) {
    // A describe hook replaces the whole default description, so it must add its own contexts and
    // bit depths.
    if (hooks().describe) {
        hooks().describe(desc);
        return;
    }
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
}

void TestFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    if (hooks().describeInContext) {
        // Unlike describe, this hook does not replace the default: the two clips below are defined
        // after it in every case. Parameters the hook defines therefore come before the clips.
        hooks().describeInContext(desc, context);
    }
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        desc.defineClip(name)->addSupportedComponent(OFX::ePixelComponentRGBA);
    }
}

// The context is ignored, so every context gets the same TestEffect.
OFX::ImageEffect* TestFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    return new TestEffect(handle);
}

// These wrap the exported entry points as plain functions, so BundleExports can point at them.
int countPlugins() {
    return OfxGetNumberOfPlugins();
}

OfxPlugin* pluginAt(int nth) {
    return OfxGetPlugin(nth);
}

// The status of the last action of that name in the journal, -1 when none was sent.
OfxStatus lastStatusOf(const ofxhost::Journal& journal, const std::string& action) {
    // The whole journal is scanned and each match overwrites the last one, so the latest record
    // wins. -1 is left only when no record has that action name.
    OfxStatus status = -1;
    for (const ofxhost::ActionRecord& record : journal.actions()) {
        if (record.action == action) {
            status = record.status;
        }
    }
    return status;
}

} // namespace

Hooks& hooks() {
    // A function-local static, so all tests share one Hooks record; TearDown assigns a fresh Hooks
    // to it.
    static Hooks instance;
    return instance;
}

const OfxPlugin& plugin() {
    // Index 0 is the single factory that getPluginIDs registers.
    return *OfxGetPlugin(0);
}

int registrationCount() {
    return gRegistrations;
}

OfxStatus loadInto(ofxhost::Host& host, ofxhost::Bundle** loaded) {
    ofxhost::BundleExports exports;
    exports.getNumberOfPlugins = countPlugins;
    exports.getPlugin = pluginAt;
    try {
        // loadPlugins reports a failed action by throwing ActionFailed, which is caught below and
        // turned into its status; `loaded` is written only when loading succeeds.
        ofxhost::Bundle& bundle = host.loadPlugins(kBundlePath, exports);
        if (loaded != nullptr) {
            *loaded = &bundle;
        }
        return kOfxStatOK;
    } catch (const ofxhost::ActionFailed& failure) {
        return failure.status();
    }
}

OfxStatus unloadFrom(ofxhost::Host& host, ofxhost::Bundle& bundle) {
    host.unloadBundle(bundle);
    // unloadBundle gives back no status, so the unload action's status is read from the host
    // journal afterwards.
    return lastStatusOf(host.journal(), kOfxActionUnload);
}

std::unique_ptr<ofxhost::PropertySet> instanceChangedArgs(const std::string& name,
                                                          const std::string& reason, double time) {
    auto arguments = std::make_unique<ofxhost::PropertySet>("instance-changed arguments");
    arguments->declare(ofxhost::stringProperty(kOfxPropType, {kOfxTypeParameter}));
    arguments->declare(ofxhost::stringProperty(kOfxPropName, {name}));
    arguments->declare(ofxhost::stringProperty(kOfxPropChangeReason, {reason}));
    arguments->declare(ofxhost::doubleProperty(kOfxPropTime, {time}));
    // Render scale is a two-dimensional property, here 1.0 on both axes.
    arguments->declare(ofxhost::doubleProperty(kOfxImageEffectPropRenderScale, {1.0, 1.0}, 2));
    return arguments;
}

std::unique_ptr<ofxhost::PropertySet> renderArgs(double time, OfxRectI window, OfxPointD scale) {
    auto arguments = std::make_unique<ofxhost::PropertySet>("render arguments");
    arguments->declare(ofxhost::doubleProperty(kOfxPropTime, {time}));
    arguments->declare(
        ofxhost::stringProperty(kOfxImageEffectPropFieldToRender, {kOfxImageFieldNone}));
    // The window is stored with dimension 4, in the order x1, y1, x2, y2.
    arguments->declare(ofxhost::intProperty(kOfxImageEffectPropRenderWindow,
                                            {window.x1, window.y1, window.x2, window.y2}, 4));
    arguments->declare(
        ofxhost::doubleProperty(kOfxImageEffectPropRenderScale, {scale.x, scale.y}, 2));
    return arguments;
}

void TestEffect::render(const OFX::RenderArguments& args) {
    if (hooks().render) {
        hooks().render(*this, args);
    }
}

void TestEffect::changedParam(const OFX::InstanceChangedArgs&, const std::string& name) {
    if (hooks().changedParam) {
        hooks().changedParam(*this, name);
    }
}

ofxhost::HostOptions LoadedPlugin::defaultOptions() {
    ofxhost::HostOptions options;
    // Every default-built fixture host gets four threads; a test can pick other options through
    // useHostOptions.
    options.threadCount = 4;
    return options;
}

void LoadedPlugin::useHostOptions(ofxhost::HostOptions options) {
    // On failure, ASSERT_EQ returns from this function, so a host that already holds the plug-in
    // is never replaced.
    ASSERT_EQ(bundle_, nullptr) << "the host is chosen before the plug-in is loaded";
    host = std::make_unique<ofxhost::Host>(std::move(options));
}

ofxhost::Plugin& LoadedPlugin::loaded() {
    if (bundle_ == nullptr) {
        // Loading happens only once. A failed load is rethrown as ActionFailed with the plug-in
        // identifier, so the test fails on the action's status.
        OfxStatus status = loadInto(*host, &bundle_);
        if (status != kOfxStatOK) {
            throw ofxhost::ActionFailed("loading the test plug-in", status, kIdentifier);
        }
    }
    return bundle_->plugin();
}

void LoadedPlugin::TearDown() {
    if (bundle_ != nullptr) {
        ofxhost::Plugin& plugin = bundle_->plugin();
        std::vector<ofxhost::Instance*> created;
        for (const auto& instance : plugin.instances()) {
            // Only instances whose instance-data pointer is set, meaning the plug-in made an
            // effect for them, are destroyed. They are gathered first so that no destroyInstance
            // call runs while plugin.instances() is being iterated.
            if (instance->effect().properties().getPointer(kOfxPropInstanceData) != nullptr) {
                created.push_back(instance.get());
            }
        }
        for (ofxhost::Instance* instance : created) {
            plugin.destroyInstance(*instance);
            EXPECT_EQ(lastStatusOf(host->journal(), kOfxActionDestroyInstance), kOfxStatOK);
        }
        // This check runs before unloading, while the journal still belongs to this test's host.
        EXPECT_EQ(liveImages(), 0) << "every fetched image goes back to the host";
        EXPECT_EQ(unloadFrom(*host, *bundle_), kOfxStatOK);
        bundle_ = nullptr;
    }
    // Hooks are reset even when the plug-in was never loaded.
    hooks() = Hooks();
}

const ofxhost::EffectObject& LoadedPlugin::describeInContext() {
    return loaded().contextDescriptor(kOfxImageEffectContextFilter);
}

ofxhost::Instance& LoadedPlugin::createInstance(const ofxhost::EffectObject&) {
    return loaded().createInstance(kOfxImageEffectContextFilter);
}

TestEffect& LoadedPlugin::effectOf(ofxhost::Instance& instance) {
    // The support layer stores the effect as instance data, and createInstance only ever makes a
    // TestEffect, so the cast matches.
    return *static_cast<TestEffect*>(
        instance.effect().properties().getPointer(kOfxPropInstanceData));
}

OfxStatus LoadedPlugin::renderFrame(ofxhost::Instance& instance,
                                    const ofxhost::FrameFaults& faults) {
    // Component i of the 4x3 source is set to i, so the first component holds 0, the next 1, and
    // so on.
    ofxhost::Frame source(4, 3);
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
        source.pixels[i] = static_cast<float>(i);
    }
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = source;
    request.faults = faults;
    try {
        instance.renderFrame(request);
        return kOfxStatOK;
    } catch (const ofxhost::ActionFailed& failure) {
        // A failing render is reported as the status that ActionFailed carries instead of escaping
        // the test.
        return failure.status();
    }
}

int LoadedPlugin::liveImages() const {
    int live = 0;
    for (const ofxhost::ImageRecord& image : host->journal().images()) {
        // Unreleased records add one and released ones subtract one; three unreleased and two
        // released records give 1.
        live += image.released ? -1 : 1;
    }
    return live;
}

int LoadedPlugin::releasedImages() const {
    int released = 0;
    for (const ofxhost::ImageRecord& image : host->journal().images()) {
        // Only records marked released are counted.
        released += image.released ? 1 : 0;
    }
    return released;
}

} // namespace testplugin

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    // The factory is built once, with version 2.7. Each call pushes the same object again and
    // bumps the registration count.
    static testplugin::TestFactory factory(testplugin::kIdentifier, 2, 7);
    ++testplugin::gRegistrations;
    ids.push_back(&factory);
}
