#pragma once

// The plug-in that the support layer's host tests register: its factory and effect do what the
// running test asks through the hooks. LoadedPlugin gives each test a fake host and a loaded
// plug-in, and unloads it afterwards.

#include "FakeHost.h"

#include "ofxsImageEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace testplugin {

constexpr const char* kIdentifier = "test.ofxsupport.plugin";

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

class TestEffect : public OFX::ImageEffect {
public:
    explicit TestEffect(OfxImageEffectHandle handle) : OFX::ImageEffect(handle) {}
    void render(const OFX::RenderArguments& args) override;
    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& name) override;
};

class LoadedPlugin : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    OfxStatus action(const char* name, const void* handle = nullptr,
                     fakehost::PropertyStore* inArgs = nullptr,
                     fakehost::PropertyStore* outArgs = nullptr) {
        return fakehost::callAction(testplugin::plugin(), name, handle, inArgs, outArgs);
    }

    // A described effect with the parameters that describeInContext defines, and an instance
    // of it created through the create-instance action; both live until the test ends, and
    // instances still alive then are destroyed through the destroy-instance action.
    fakehost::Effect& describeInContext();
    fakehost::Effect& createInstance(const fakehost::Effect& described);
    static TestEffect& effectOf(fakehost::Effect& instance);

    fakehost::FakeHost host;

private:
    std::vector<std::unique_ptr<fakehost::Effect>> _effects;
};

} // namespace testplugin
