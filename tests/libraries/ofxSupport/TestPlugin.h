#pragma once

// The plug-in that the support layer's host tests register: its factory and effect do what the
// running test asks through the hooks. It is linked into the test program and driven by the
// test host (tools/ofxhost) through its exports. LoadedPlugin gives each test a host and, on
// first use, the plug-in loaded and described into it; it unloads it afterwards.

#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include "ofxsImageEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testplugin {

constexpr const char* kIdentifier = "test.ofxsupport.plugin";
// What the host reports as the plug-in's bundle.
constexpr const char* kBundlePath = "/bundles/Test.ofx.bundle";

// Without hooks the effect describes itself for the filter and general contexts in float, with
// RGBA clips "Source" and "Output"; a describe-in-context hook runs before those clips are
// defined.
struct Hooks {
    std::function<void()> load;
    std::function<void(OFX::ImageEffectDescriptor&)> describe;
    std::function<void(OFX::ImageEffectDescriptor&, OFX::ContextEnum)> describeInContext;
    std::function<void(OFX::ImageEffect&, const std::string&)> changedParam;
    std::function<void(OFX::ImageEffect&, const OFX::RenderArguments&)> render;
};

Hooks& hooks();
const OfxPlugin& plugin();
// How often the support layer asked for the plug-in's factories.
int registrationCount();

// Loads the plug-in into the host (load, describe, describe-in-context). Answers the status of
// the action that failed, or kOfxStatOK with the bundle in `loaded`.
OfxStatus loadInto(ofxhost::Host& host, ofxhost::Bundle** loaded = nullptr);
// Unloads it again and answers the unload action's status.
OfxStatus unloadFrom(ofxhost::Host& host, ofxhost::Bundle& bundle);

// An action's inArgs as a host would fill them.
std::unique_ptr<ofxhost::PropertySet> instanceChangedArgs(const std::string& name,
                                                          const std::string& reason, double time);
std::unique_ptr<ofxhost::PropertySet> renderArgs(double time, OfxRectI window, OfxPointD scale);

class TestEffect : public OFX::ImageEffect {
public:
    explicit TestEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}
    void render(const OFX::RenderArguments& args) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
};

class LoadedPlugin : public ::testing::Test {
protected:
    void TearDown() override;

    // Options for the host, before the plug-in is first used.
    void useHostOptions(ofxhost::HostOptions options);
    // The plug-in, loaded and described with the hooks set so far on first use.
    ofxhost::Plugin& loaded();

    OfxStatus action(const char* name, const void* handle = nullptr,
                     ofxhost::PropertySet* inArgs = nullptr,
                     ofxhost::PropertySet* outArgs = nullptr) {
        return loaded().callAction(name, handle, inArgs, outArgs);
    }

    // The filter context's descriptor, with the parameters that describeInContext defined, and
    // an instance of it made through the create-instance action; the host keeps both until the
    // test ends.
    const ofxhost::EffectObject& describeInContext();
    ofxhost::Instance& createInstance(const ofxhost::EffectObject& described);
    static TestEffect& effectOf(ofxhost::Instance& instance);

    // Renders one frame at time 0 whose 4x3 source holds 0, 1, 2, ... in its components; the
    // render hook runs inside. Answers the render's status.
    OfxStatus renderFrame(ofxhost::Instance& instance, const ofxhost::FrameFaults& faults = {});

    // Images the plug-in holds now, and images it gave back, from the host's journal.
    int liveImages() const;
    int releasedImages() const;

    std::unique_ptr<ofxhost::Host> host = std::make_unique<ofxhost::Host>(defaultOptions());

private:
    static ofxhost::HostOptions defaultOptions();

    ofxhost::Bundle* bundle_ = nullptr;
};

} // namespace testplugin
