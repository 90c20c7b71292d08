/*
 * Shared fixture and helpers for tests that drive the built plugin through a test host. The
 * constructor points XDG_DATA_HOME at a temporary data folder and creates the user preset folder,
 * so files can be copied in before the first instance exists, and the log and presets land there
 * too. createInstance loads the bundle once per fixture and then creates filter instances from it.
 * The other helpers read parameter values and choice lists, snapshot every value so two snapshots
 * can be diffed, check a value against a preset member's text, send an edit as the plugin's own
 * change, and render a generated frame on a fresh CUDA stream.
 */
#include "PresetHostTest.h"

std::string fixturePath(const std::string& name) {
    return std::string(PRESET_TEST_FIXTURES) + "/" + name;
}

const std::vector<std::string>& presetModules() {
    static const std::vector<std::string> modules = {"freqSep", "halation", "diffusion", "grain"};
    return modules;
}

// A member line of a module class: its indentation, then <Member Name="NAME">TEXT</Member>, the
// name without quotes and the text without markup.
std::map<std::string, std::string> moduleMembers(const std::string& presetText) {
    // The newline plus eight spaces matches only members nested one level deeper than the plugin
    // members, so a line such as "\n    <Member Name=\"pluginName\">" at four spaces is never
    // taken.
    const std::string opening = "\n        <Member Name=\"";
    const std::string closing = "</Member>";
    std::map<std::string, std::string> members;
    // Each search resumes one past the last match, so a candidate that is skipped below cannot be
    // found again.
    for (std::size_t at = presetText.find(opening); at != std::string::npos;
         at = presetText.find(opening, at + 1)) {
        const std::size_t nameStart = at + opening.size();
        const std::size_t nameEnd = presetText.find('"', nameStart);
        // An empty name, or a name not directly followed by `">`, skips the candidate.
        if (nameEnd == std::string::npos || nameEnd == nameStart ||
            presetText.compare(nameEnd, 2, "\">") != 0) {
            continue;
        }
        const std::size_t textStart = nameEnd + 2;
        // The text runs to the first '<', so a member that holds markup is skipped, while "<Member
        // Name=\"x\"></Member>" gives empty text.
        const std::size_t textEnd = presetText.find('<', textStart);
        if (textEnd == std::string::npos ||
            presetText.compare(textEnd, closing.size(), closing) != 0) {
            continue;
        }
        // Keys are member names alone, so a name repeated in another module class takes the later
        // text.
        members[presetText.substr(nameStart, nameEnd - nameStart)] =
            presetText.substr(textStart, textEnd - textStart);
    }
    return members;
}

std::string withHeader(std::string presetText, const std::string& name, const std::string& major,
                       const std::string& minor) {
    // Each pattern includes the trailing '<', so "1<" matches the major version 1 but not 10; only
    // the first occurrence of each is replaced, and a text without one is returned unchanged
    // there.
    const std::pair<std::string, std::string> replacements[] = {
        {"<Member Name=\"pluginName\">Morvelane<", "<Member Name=\"pluginName\">" + name + "<"},
        {"<Member Name=\"pluginVersionMajor\">1<",
         "<Member Name=\"pluginVersionMajor\">" + major + "<"},
        {"<Member Name=\"pluginVersionMinor\">0<",
         "<Member Name=\"pluginVersionMinor\">" + minor + "<"},
    };
    for (const auto& [from, to] : replacements) {
        const std::string::size_type at = presetText.find(from);
        if (at != std::string::npos) {
            presetText.replace(at, from.size(), to);
        }
    }
    return presetText;
}

// The variable is set before any bundle loads, so the plugin resolves its data folder under
// dataHome.
PresetHostTest::PresetHostTest() {
    environment.set("XDG_DATA_HOME", dataHome.path());
    std::filesystem::create_directories(userPresets());
}

ofxhost::Instance& PresetHostTest::createInstance() {
    // The bundle is loaded on the first call only; later calls create more instances from the same
    // plugin.
    if (bundle == nullptr) {
        bundle = &host.loadBundle(MORVELANE_BUNDLE);
    }
    return bundle->plugin().createInstance(kOfxImageEffectContextFilter);
}

// The trailing slash lets callers append a file name directly.
std::string PresetHostTest::userPresets() const {
    return morvelanePresetFolder(dataHome.path()).string() + "/";
}

std::string PresetHostTest::home() {
    return std::getenv("HOME");
}

std::string PresetHostTest::factoryPresets(const ofxhost::Instance& instance) {
    // The bundle path text is joined with no separator, so it must already end in a slash.
    return text(instance, "settings_bundleAbsPath") + "Contents/Resources/presets/";
}

std::string PresetHostTest::logText() const {
    return readFile(morvelaneLogFile(dataHome.path()));
}

std::string PresetHostTest::text(const ofxhost::Instance& instance, const std::string& name) {
    return instance.value(name).text();
}

double PresetHostTest::number(const ofxhost::Instance& instance, const std::string& name) {
    return instance.value(name).asDouble();
}

std::vector<std::pair<std::string, std::string>>
PresetHostTest::options(const ofxhost::Instance& instance, const std::string& name) {
    const ofxhost::PropertySet& properties = instance.param(name).properties();
    const std::vector<std::string> values = properties.getStrings(kOfxParamPropChoiceEnum);
    const std::vector<std::string> labels = properties.getStrings(kOfxParamPropChoiceOption);
    std::vector<std::pair<std::string, std::string>> result;
    // The list follows the enum values; a value with no matching label gets empty text.
    for (std::size_t index = 0; index < values.size(); ++index) {
        result.emplace_back(values[index], index < labels.size() ? labels[index] : "");
    }
    return result;
}

std::map<std::string, ofxhost::StoredValue>
PresetHostTest::values(const ofxhost::Instance& instance) {
    std::map<std::string, ofxhost::StoredValue> result;
    // Each parameter's value at time 0.0 is stored under its name.
    for (const auto& param : instance.effect().params().params()) {
        result[param->name()] = param->valueAt(0.0);
    }
    return result;
}

std::vector<std::string>
PresetHostTest::changedNames(const std::map<std::string, ofxhost::StoredValue>& before,
                             const std::map<std::string, ofxhost::StoredValue>& after) {
    std::vector<std::string> changed;
    // Only names in the later snapshot are checked, so a parameter present only before is not
    // reported; the result is in the map's sorted name order.
    for (const auto& [name, value] : after) {
        const auto old = before.find(name);
        if (old == before.end() || old->second != value) {
            changed.push_back(name);
        }
    }
    return changed;
}

void PresetHostTest::expectHolds(const ofxhost::Instance& instance, const std::string& name,
                                 const std::string& memberText) {
    const ofxhost::ParamValue value = instance.value(name);
    switch (value.kind()) {
    case ofxhost::ParamValue::Kind::Number:
        // The member text is parsed as a float and widened, so "0.1" is compared with float 0.1 as
        // a double, not with double 0.1.
        EXPECT_EQ(value.asDouble(), static_cast<double>(std::stof(memberText))) << name;
        break;
    case ofxhost::ParamValue::Kind::Boolean:
        // Only the exact text "true" counts as true; "TRUE" reads as false here.
        EXPECT_EQ(value.asBool(), memberText == "true") << name;
        break;
    case ofxhost::ParamValue::Kind::Integer:
        EXPECT_EQ(value.asInt(), std::stoi(memberText)) << name;
        break;
    default:
        EXPECT_EQ(value.text(), memberText) << name;
        break;
    }
}

void PresetHostTest::sendPluginEdit(ofxhost::Instance& instance, const std::string& name,
                                    const std::string& value) {
    // The value is stored first, then the instanceChanged action is sent with the plugin-edited
    // reason, as if the plugin had changed the parameter itself; both OK and reply-default count
    // as success.
    instance.param(name).setValue(ofxhost::StoredValue{{}, value}, 0.0);
    const auto arguments =
        ofxhost::instanceChangedArguments(kOfxTypeParameter, name, kOfxChangePluginEdited, 0.0);
    const OfxStatus status = instance.plugin().callAction(
        kOfxActionInstanceChanged, instance.effect().handle(), arguments.get(), nullptr);
    EXPECT_TRUE(status == kOfxStatOK || status == kOfxStatReplyDefault) << status;
}

ofxhost::Frame PresetHostTest::render(ofxhost::Instance& instance) {
    // Each render creates its own stream and destroys it after the frame is returned.
    cudaStream_t stream = nullptr;
    EXPECT_EQ(cudaStreamCreate(&stream), cudaSuccess);
    ofxhost::FrameRequest request;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = sourceFrame();
    const ofxhost::RenderedFrame rendered = instance.renderFrame(request, cudaHostSettings(stream));
    cudaStreamDestroy(stream);
    return rendered.output;
}

ofxhost::Frame PresetHostTest::sourceFrame() {
    ofxhost::Frame frame(40, 24);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            float* pixel = frame.pixel(x, y);
            // Across the 40-pixel width, the ramp runs from 0 at x=0 to 1 at x=39; green is the
            // ramp scaled from 0.5 at the top row towards 1, and blue falls from 1 to 0.2.
            const float ramp = static_cast<float>(x) / (frame.width - 1);
            pixel[0] = ramp;
            pixel[1] = ramp * (0.5f + 0.5f * static_cast<float>(y) / frame.height);
            pixel[2] = 1.0f - ramp * 0.8f;
            pixel[3] = 1.0f;
        }
    }
    // One centre pixel set to 4.0, well above the 0 to 1 range of the rest of the frame.
    float* highlight = frame.pixel(20, 12);
    highlight[0] = highlight[1] = highlight[2] = 4.0f;
    return frame;
}
