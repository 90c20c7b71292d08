// The effect in hosts that lack what the standard lets them lack, as real hosts do: what it does
// there and what the user is told.

#include "HostLevelTest.h"

#include "ofxhost/Bundle.h"
#include "ofxhost/Plugin.h"

#include <ofxMessage.h>
#include <ofxParam.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kFilter[] = kOfxImageEffectContextFilter;

ofxhost::Frame testFrame(int width, int height) {
    ofxhost::Frame frame(width, height);
    for (std::size_t index = 0; index < frame.pixels.size(); ++index) {
        frame.pixels[index] = static_cast<float>(index % 7) * 0.15f - 0.1f;
    }
    return frame;
}

std::vector<std::string> errorTexts(ofxhost::Host& host) {
    std::vector<std::string> texts;
    for (const ofxhost::PluginMessage& message : host.journal().messages()) {
        if (message.type == kOfxMessageError) {
            texts.push_back(message.text);
        }
    }
    return texts;
}

class HostPatterns : public HostLevelTest {};

TEST_F(HostPatterns, WithoutStringChoicesTheHostToldWhatItLacks) {
    ofxhost::HostOptions options;
    options.stringChoices = false;
    ofxhost::Host host(options);

    EXPECT_THROW(host.loadBundle(morvelaneBundle()), ofxhost::ActionFailed);

    const std::vector<std::string> errors = errorTexts(host);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("no string-valued choice parameters"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("preset_global"), std::string::npos) << errors[0];
}

TEST_F(HostPatterns, WithoutABundlePathTheBinaryFindsItsBundle) {
    ofxhost::HostOptions options;
    options.giveBundlePath = false;
    ofxhost::Host host(options);
    ofxhost::Plugin& plugin = host.loadBundle(morvelaneBundle()).plugin();

    ofxhost::Instance& instance = plugin.createInstance(kFilter);

    EXPECT_EQ(instance.value("settings_bundleAbsPath").text(),
              fs::canonical(morvelaneBundle()).string() + "/");
    EXPECT_TRUE(errorTexts(host).empty());
}

// Choosing a preset there does nothing, but values, renders and instances work as anywhere.
TEST_F(HostPatterns, WithoutInstanceChangedEveryRenderStillWorks) {
    ofxhost::HostOptions options;
    options.sendInstanceChanged = false;
    ofxhost::Host host(options);
    ofxhost::Instance& instance =
        host.loadBundle(morvelaneBundle()).plugin().createInstance(kFilter);
    instance.setValue("grain_enabled", true);

    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = testFrame(5, 3);
    const ofxhost::RenderedFrame rendered = instance.renderFrame(request);

    EXPECT_EQ(rendered.output.width, 5);
    EXPECT_EQ(host.journal().messages().size(), 0u);
}

// A refused frame tells the user why, once, however often the host asks again.
TEST_F(HostPatterns, ARefusedRenderIsToldOncePerCause) {
    ofxhost::Host host;
    ofxhost::Plugin& plugin = host.loadBundle(morvelaneBundle()).plugin();
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = testFrame(4, 2);
    request.faults.imageProperties[kOfxImageEffectSimpleSourceClipName] = {
        {kOfxImageEffectPropComponents, {std::string(kOfxImageComponentRGB)}}};

    for (int frame = 0; frame < 3; ++frame) {
        ofxhost::Instance& instance = plugin.createInstance(kFilter);
        EXPECT_THROW(instance.renderFrame(request), ofxhost::ActionFailed);
    }

    const std::vector<std::string> errors = errorTexts(host);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Render refused: the source and output images differ in pixel depth or "
                         "components");
    EXPECT_NE(readFile(currentLog()).find("[error] " + errors[0] + "\n"), std::string::npos);
}

} // namespace
