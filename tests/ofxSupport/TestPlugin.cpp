#include "TestPlugin.h"

#include <atomic>

namespace testplugin {

namespace {

std::atomic<int> gRegistrations{0};

mDeclarePluginFactory(TestFactory, ;, {});

void TestFactory::load() {
    if (hooks().load) {
        hooks().load();
    }
}

void TestFactory::describe(OFX::ImageEffectDescriptor& desc) {
    if (hooks().describe) {
        hooks().describe(desc);
    }
}

void TestFactory::describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) {
    if (hooks().describeInContext) {
        hooks().describeInContext(desc, context);
    }
}

OFX::ImageEffect* TestFactory::createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) {
    return new TestEffect(handle);
}

} // namespace

Hooks& hooks() {
    static Hooks instance;
    return instance;
}

const OfxPlugin& plugin() {
    return *OfxGetPlugin(0);
}

int registrationCount() {
    return gRegistrations;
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

void LoadedPlugin::SetUp() {
    plugin().setHost(host.ofxHost());
    ASSERT_EQ(action(kOfxActionLoad), kOfxStatOK);
}

void LoadedPlugin::TearDown() {
    for (const auto& effect : _effects) {
        if (effect->props.has(kOfxPropInstanceData) &&
            effect->props.getPointer(kOfxPropInstanceData)) {
            EXPECT_EQ(action(kOfxActionDestroyInstance, effect->handle()), kOfxStatOK);
        }
    }
    EXPECT_EQ(action(kOfxActionUnload), kOfxStatOK);
    hooks() = Hooks();
    EXPECT_EQ(host.liveImages, 0) << "every fetched image goes back to the host";
}

fakehost::Effect& LoadedPlugin::describeInContext() {
    _effects.push_back(host.makeDescriptor());
    fakehost::Effect& described = *_effects.back();
    fakehost::PropertyStore inArgs;
    inArgs.set(kOfxImageEffectPropContext, std::string(kOfxImageEffectContextFilter));
    EXPECT_EQ(action(kOfxImageEffectActionDescribeInContext, described.handle(), &inArgs),
              kOfxStatOK);
    return described;
}

fakehost::Effect& LoadedPlugin::createInstance(const fakehost::Effect& described) {
    _effects.push_back(host.makeInstance(described, kOfxImageEffectContextFilter));
    fakehost::Effect& instance = *_effects.back();
    EXPECT_EQ(action(kOfxActionCreateInstance, instance.handle()), kOfxStatOK);
    return instance;
}

TestEffect& LoadedPlugin::effectOf(fakehost::Effect& instance) {
    return *static_cast<TestEffect*>(instance.props.getPointer(kOfxPropInstanceData));
}

} // namespace testplugin

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    static testplugin::TestFactory factory(testplugin::kIdentifier, 2, 7);
    ++testplugin::gRegistrations;
    ids.push_back(&factory);
}
