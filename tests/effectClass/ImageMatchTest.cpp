// Images of another depth or components than the output's, which the test host never hands out:
// the effect binary under the support layer's fake host, whose clips can hand out any image.

#include "FakeHost.h"

#include "ofxImageEffect.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <string>

namespace {

using fakehost::PropertyStore;

class ImageMatch : public ::testing::Test {
protected:
    void SetUp() override {
        library = dlopen(MORVELANE_BINARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library, nullptr) << dlerror();
        const auto getPlugin =
            reinterpret_cast<OfxPlugin* (*)(int)>(dlsym(library, "OfxGetPlugin"));
        ASSERT_NE(getPlugin, nullptr);
        plugin = getPlugin(0);
        ASSERT_NE(plugin, nullptr);
        plugin->setHost(host.ofxHost());
        ASSERT_EQ(action(kOfxActionLoad), kOfxStatOK);

        descriptor = host.makeDescriptor();
        ASSERT_EQ(action(kOfxActionDescribe, descriptor->handle()), kOfxStatOK);
        PropertyStore context;
        context.set(kOfxImageEffectPropContext, std::string(kOfxImageEffectContextFilter));
        ASSERT_EQ(action(kOfxImageEffectActionDescribeInContext, descriptor->handle(), &context),
                  kOfxStatOK);
        instance = host.makeInstance(*descriptor, kOfxImageEffectContextFilter);
        ASSERT_EQ(action(kOfxActionCreateInstance, instance->handle()), kOfxStatOK);
    }

    void TearDown() override {
        if (instance != nullptr) {
            EXPECT_EQ(action(kOfxActionDestroyInstance, instance->handle()), kOfxStatOK);
        }
        if (plugin != nullptr) {
            EXPECT_EQ(action(kOfxActionUnload), kOfxStatOK);
        }
        if (library != nullptr) {
            dlclose(library);
        }
    }

    OfxStatus action(const char* name, const void* handle = nullptr, PropertyStore* in = nullptr) {
        return fakehost::callAction(*plugin, name, handle, in);
    }

    OfxStatus render() {
        PropertyStore in;
        in.set(kOfxPropTime, 0.0);
        in.set(kOfxImageEffectPropFieldToRender, std::string(kOfxImageFieldNone));
        in.set(kOfxImageEffectPropRenderWindow, {0, 0, 4, 3});
        in.set(kOfxImageEffectPropRenderScale, {1.0, 1.0});
        return action(kOfxImageEffectActionRender, instance->handle(), &in);
    }

    fakehost::Clip& source() { return *instance->clips.at(kOfxImageEffectSimpleSourceClipName); }

    fakehost::FakeHost host;
    void* library = nullptr;
    OfxPlugin* plugin = nullptr;
    std::unique_ptr<fakehost::Effect> descriptor;
    std::unique_ptr<fakehost::Effect> instance;
};

TEST_F(ImageMatch, ASourceThatDiffersFromTheOutputIsRefusedAndBothImagesAreReleased) {
    const struct {
        const char* property;
        const char* value;
    } differences[] = {
        {kOfxImageEffectPropComponents, kOfxImageComponentRGB},
        {kOfxImageEffectPropComponents, kOfxImageComponentAlpha},
        {kOfxImageEffectPropPixelDepth, kOfxBitDepthHalf},
        {kOfxImageEffectPropPixelDepth, kOfxBitDepthByte},
    };
    for (const auto& difference : differences) {
        source().imageOverrides = {{difference.property, {std::string(difference.value)}}};
        EXPECT_EQ(render(), kOfxStatErrValue) << difference.value;
        EXPECT_EQ(host.liveImages, 0) << difference.value;
    }
}

TEST_F(ImageMatch, AMissingSourceImageFailsTheRender) {
    source().hasImage = false;
    EXPECT_EQ(render(), kOfxStatFailed);
    EXPECT_EQ(host.liveImages, 0);
}

} // namespace
