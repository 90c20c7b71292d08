// The effect in hosts that lack what the standard lets them lack, as real hosts do: what it does
// there and what the user is told.

#include "HostLevelTest.h"

#include "ofxhost/Bundle.h"
#include "ofxhost/Plugin.h"

#include <ofxMessage.h>
#include <ofxParam.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Loads the effect into test hosts set up to lack optional features, and checks what still works
// and which error messages the user receives. WithoutStringChoices runs each of its tests twice:
// once with a host that refuses string-choice definitions and once with one that accepts them. It
// checks that preset menus fall back to plain choices, recalled by label through the matching
// recall_ string parameters. Each HostPatterns test builds its own host from HostOptions, for a
// missing bundle path, missing instance-changed calls, a refused choice-enum property or a source
// image with other components. testFrame supplies the render input; errorTexts and the option
// helpers read the results back.
constexpr char kFilter[] = kOfxImageEffectContextFilter;

ofxhost::Frame testFrame(int width, int height) {
    ofxhost::Frame frame(width, height);
    for (std::size_t index = 0; index < frame.pixels.size(); ++index) {
        // Values cycle through seven steps: index 0 gives -0.1 and index 6 gives 0.8, so the input
        // includes a negative value.
        frame.pixels[index] = static_cast<float>(index % 7) * 0.15f - 0.1f;
    }
    return frame;
}

std::vector<std::string> errorTexts(ofxhost::Host& host) {
    std::vector<std::string> texts;
    for (const ofxhost::PluginMessage& message : host.journal().messages()) {
        // Only error messages count; messages of other types are skipped.
        if (message.type == kOfxMessageError) {
            texts.push_back(message.text);
        }
    }
    return texts;
}

class HostPatterns : public HostLevelTest {};

std::vector<std::string> optionLabels(ofxhost::Instance& instance, const std::string& name) {
    return instance.param(name).properties().getStrings(kOfxParamPropChoiceOption);
}

int optionIndex(ofxhost::Instance& instance, const std::string& name, const std::string& label) {
    const std::vector<std::string> labels = optionLabels(instance, name);
    const auto found = std::find(labels.begin(), labels.end(), label);
    EXPECT_NE(found, labels.end()) << label;
    // A missing label is reported as a failure and yields the option count, one past the last
    // index.
    return static_cast<int>(found - labels.begin());
}

// Hosts that say nothing of string-valued choices: one refuses their definition, the other
// accepts it and fails when it makes the instance.
class WithoutStringChoices : public HostLevelTest, public ::testing::WithParamInterface<bool> {
protected:
    // The base class is built first, then host from options(), then plugin from host, following
    // member declaration order; the presets folder is created so addUserPreset can copy into it.
    WithoutStringChoices() : host(options()), plugin(host.loadBundle(morvelaneBundle()).plugin()) {
        fs::create_directories(userFolder() / "presets");
    }

    static ofxhost::HostOptions options() {
        ofxhost::HostOptions options;
        options.stringChoices = false;
        // The test parameter only decides whether the definition is accepted; string choices stay
        // off in both runs.
        options.acceptStringChoiceDefinitions = GetParam();
        return options;
    }

    void addUserPreset(const std::string& name) {
        // Every user preset is a copy of the same bundled preset, so only its name tells them
        // apart in the menus.
        fs::copy_file(fs::path(morvelaneBundle()) / "Contents/Resources/presets/Soft Diffusion.xml",
                      userFolder() / "presets" / (name + ".xml"));
    }

    ofxhost::Host host;
    ofxhost::Plugin& plugin;
};

TEST_P(WithoutStringChoices, PresetMenusArePlainChoicesWithTheSameLabels) {
    const ofxhost::EffectObject& described = plugin.contextDescriptor(kFilter);
    // Both the global menu and a module menu become plain choices, each paired with a recall_
    // parameter of string type.
    for (const char* menu : {"preset_global", "grain_preset"}) {
        EXPECT_EQ(described.params().find(menu)->properties().getString(kOfxParamPropType),
                  kOfxParamTypeChoice)
            << menu;
        EXPECT_EQ(described.params()
                      .find(std::string("recall_") + menu)
                      ->properties()
                      .getString(kOfxParamPropType),
                  kOfxParamTypeString)
            << menu;
    }

    ofxhost::Instance& instance = plugin.createInstance(kFilter);
    const std::vector<std::string> labels = optionLabels(instance, "preset_global");
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "-- custom --");
    // rfind at position 0 tests the prefix, so the first option after custom must be a bundled
    // preset carrying the [ZOV] tag.
    EXPECT_EQ(labels[1].rfind("[ZOV] ", 0), 0u);
    // The halation module's menu must offer exactly the global menu's labels, in the same order.
    EXPECT_EQ(optionLabels(instance, "halation_preset"), labels);

    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = testFrame(3, 2);
    // Rendering still works without string choices; a 3 by 2 input gives a 3-pixel-wide output.
    EXPECT_EQ(instance.renderFrame(request).output.width, 3);
}

TEST_P(WithoutStringChoices, ALoadedPresetIsRecalledByLabel) {
    ofxhost::Instance& instance = plugin.createInstance(kFilter);

    // The selection is made by index, looked up from the label, as such a host stores a plain
    // choice.
    instance.setValue("preset_global",
                      optionIndex(instance, "preset_global", "[ZOV] Strong Halation"));

    // The chosen label is kept as text in the recall parameter and handed on to the halation
    // module, both as its last-loaded text and as the index of the same label in its own menu.
    EXPECT_EQ(instance.value("recall_preset_global").text(), "[ZOV] Strong Halation");
    EXPECT_EQ(instance.value("last_halation_preset").text(), "[ZOV] Strong Halation");
    EXPECT_EQ(instance.value("halation_preset").numbers()[0],
              optionIndex(instance, "halation_preset", "[ZOV] Strong Halation"));
}

// Saved as an index, a preset would become another one when the user adds a preset before it.
TEST_P(WithoutStringChoices, ASavedProjectKeepsItsPresetWhenTheListGrows) {
    addUserPreset("B look");
    ofxhost::Instance& saving = plugin.createInstance(kFilter);
    saving.setValue("grain_preset", optionIndex(saving, "grain_preset", "[USER] B look"));
    std::map<std::string, ofxhost::StoredValue> saved;
    // Only the menu index, its recall label and the last-loaded label are carried over, read at
    // time 0.
    for (const char* name : {"grain_preset", "recall_grain_preset", "last_grain_preset"}) {
        saved[name] = saving.param(name).valueAt(0.0);
    }

    // Added only after saving, so the list the load sees differs from the one the saved index was
    // taken from.
    addUserPreset("A look");
    ofxhost::Instance& loaded = plugin.createInstance(kFilter, {}, saved);

    const int selected = static_cast<int>(loaded.value("grain_preset").numbers()[0]);
    // This passes only if the loaded selection is rebuilt from the recalled label, because the
    // saved number came from the shorter list.
    EXPECT_EQ(optionLabels(loaded, "grain_preset").at(selected), "[USER] B look");
    EXPECT_EQ(loaded.value("recall_grain_preset").text(), "[USER] B look");
}

TEST_P(WithoutStringChoices, ARefreshedListKeepsTheSelectedPreset) {
    addUserPreset("B look");
    ofxhost::Instance& instance = plugin.createInstance(kFilter);
    instance.setValue("grain_preset", optionIndex(instance, "grain_preset", "[USER] B look"));

    addUserPreset("A look");
    // The refresh button rebuilds the option list in the running instance, and the selection must
    // still name the same preset afterwards.
    instance.pressButton("preset_refresh_user_presets");

    const int selected = static_cast<int>(instance.value("grain_preset").numbers()[0]);
    EXPECT_EQ(optionLabels(instance, "grain_preset").at(selected), "[USER] B look");
    EXPECT_EQ(instance.value("last_grain_preset").text(), "[User] B look");
}

// Names the two runs after the bool parameter instead of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Hosts, WithoutStringChoices, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "AcceptingTheirDefinition"
                                               : "RefusingTheirDefinition";
                         });

TEST_F(HostPatterns, WithoutABundlePathTheBinaryFindsItsBundle) {
    ofxhost::HostOptions options;
    // The host withholds the bundle path, so the effect must derive it: a canonical path plus one
    // separator, with no error reported.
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
    // Setting grain_enabled triggers no instance-changed action here, yet the render must succeed
    // at full width and no message of any type may be sent.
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

TEST_F(HostPatterns, ARefusedInstanceIsToldWhy) {
    ofxhost::HostOptions options;
    // Described without it; the preset menus' options are written per instance.
    options.refusedProperties.push_back({kOfxParamPropChoiceEnum, kOfxStatErrUnknown});
    ofxhost::Host host(options);
    ofxhost::Plugin& plugin = host.loadBundle(morvelaneBundle()).plugin();

    // Loading succeeds, so the refusal only surfaces when the instance is created, as a thrown
    // ActionFailed.
    EXPECT_THROW(plugin.createInstance(kFilter), ofxhost::ActionFailed);

    const std::vector<std::string> errors = errorTexts(host);
    ASSERT_EQ(errors.size(), 1u);
    // Exactly one error, starting with the instance prefix and naming the refused property.
    EXPECT_EQ(errors[0].rfind("Could not create the effect instance: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(kOfxParamPropChoiceEnum), std::string::npos) << errors[0];
}

// A refused frame tells the user why, once, however often the host asks again.
TEST_F(HostPatterns, ARefusedRenderIsToldOncePerCause) {
    ofxhost::Host host;
    ofxhost::Plugin& plugin = host.loadBundle(morvelaneBundle()).plugin();
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = testFrame(4, 2);
    // The source image reports RGB components, so it no longer matches the output.
    request.faults.imageProperties[kOfxImageEffectSimpleSourceClipName] = {
        {kOfxImageEffectPropComponents, {std::string(kOfxImageComponentRGB)}}};

    // A new instance is created for each of three renders, so a single error in total shows that
    // the once-per-cause memory outlasts a single instance.
    for (int frame = 0; frame < 3; ++frame) {
        ofxhost::Instance& instance = plugin.createInstance(kFilter);
        EXPECT_THROW(instance.renderFrame(request), ofxhost::ActionFailed);
    }

    const std::vector<std::string> errors = errorTexts(host);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Render refused: the source and output images differ in pixel depth or "
                         "components");
    // The same text must appear in the current log as a whole line tagged [error].
    EXPECT_NE(readFile(currentLog()).find("[error] " + errors[0] + "\n"), std::string::npos);
}

} // namespace
