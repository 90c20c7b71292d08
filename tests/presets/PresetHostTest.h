#pragma once

// Shared by the host-level preset tests: the built plug-in in the test host, a private per-user
// folder, a scripted dialog program, and ways to look at parameter values, options and frames.

#include "HostRender.h"
#include "FileText.h"
#include "MorvelaneFolders.h"
#include "ScopedEnvironment.h"
#include "ScriptedZenity.h"
#include "TemporaryFolder.h"

#include "gpuRuntime/cudaRuntime.h"
#include "ofxhost/ActionArguments.h"
#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Plugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

// A fixture file of this test area.
inline std::string fixturePath(const std::string& name) {
    return std::string(PRESET_TEST_FIXTURES) + "/" + name;
}

// A factory preset that the bundle ships, and its label in the module texts.
inline constexpr char kFactoryLook[] = "Strong Halation.xml";
inline constexpr char kFactoryLookLabel[] = "[ZOV] Strong Halation";

// The look modules with presets.
inline const std::vector<std::string>& presetModules() {
    static const std::vector<std::string> modules = {"freqSep", "halation", "diffusion", "grain"};
    return modules;
}

// The members of a preset file's module classes, by parameter name, as their texts.
inline std::map<std::string, std::string> moduleMembers(const std::string& presetText) {
    static const std::regex member(R"re(\n        <Member Name="([^"]+)">([^<]*)</Member>)re");
    std::map<std::string, std::string> members;
    for (std::sregex_iterator found(presetText.begin(), presetText.end(), member), end;
         found != end; ++found) {
        members[(*found)[1]] = (*found)[2];
    }
    return members;
}

// The preset text with other header values.
inline std::string withHeader(std::string presetText, const std::string& name,
                              const std::string& major, const std::string& minor) {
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

class PresetHostTest : public ::testing::Test {
protected:
    PresetHostTest() {
        environment.set("XDG_DATA_HOME", dataHome.path());
        std::filesystem::create_directories(userPresets());
    }

    ofxhost::Instance& createInstance() {
        if (bundle == nullptr) {
            bundle = &host.loadBundle(MORVELANE_BUNDLE);
        }
        return bundle->plugin().createInstance(kOfxImageEffectContextFilter);
    }

    std::string userPresets() const {
        return morvelanePresetFolder(dataHome.path()).string() + "/";
    }
    static std::string home() { return std::getenv("HOME"); }
    // The factory folder as the instance finds it from its bundle path.
    static std::string factoryPresets(const ofxhost::Instance& instance) {
        return text(instance, "settings_bundleAbsPath") + "Contents/Resources/presets/";
    }
    std::string logText() const { return readFile(morvelaneLogFile(dataHome.path())); }

    static std::string text(const ofxhost::Instance& instance, const std::string& name) {
        return instance.value(name).text();
    }
    static double number(const ofxhost::Instance& instance, const std::string& name) {
        return instance.value(name).asDouble();
    }

    // (option, label) pairs of a choice, in order.
    static std::vector<std::pair<std::string, std::string>>
    options(const ofxhost::Instance& instance, const std::string& name) {
        const ofxhost::PropertySet& properties = instance.param(name).properties();
        const std::vector<std::string> values = properties.getStrings(kOfxParamPropChoiceEnum);
        const std::vector<std::string> labels = properties.getStrings(kOfxParamPropChoiceOption);
        std::vector<std::pair<std::string, std::string>> result;
        for (std::size_t index = 0; index < values.size(); ++index) {
            result.emplace_back(values[index], index < labels.size() ? labels[index] : "");
        }
        return result;
    }

    // Every valued parameter by name, at time 0.
    static std::map<std::string, ofxhost::StoredValue> values(const ofxhost::Instance& instance) {
        std::map<std::string, ofxhost::StoredValue> result;
        for (const auto& param : instance.effect().params().params()) {
            result[param->name()] = param->valueAt(0.0);
        }
        return result;
    }

    // The parameters whose values differ between two snapshots.
    static std::vector<std::string>
    changedNames(const std::map<std::string, ofxhost::StoredValue>& before,
                 const std::map<std::string, ofxhost::StoredValue>& after) {
        std::vector<std::string> changed;
        for (const auto& [name, value] : after) {
            const auto old = before.find(name);
            if (old == before.end() || old->second != value) {
                changed.push_back(name);
            }
        }
        return changed;
    }

    // The parameter holds what the member text stands for; doubles with float precision.
    static void expectHolds(const ofxhost::Instance& instance, const std::string& name,
                            const std::string& memberText) {
        const ofxhost::ParamValue value = instance.value(name);
        switch (value.kind()) {
        case ofxhost::ParamValue::Kind::Number:
            EXPECT_EQ(value.asDouble(), static_cast<double>(std::stof(memberText))) << name;
            break;
        case ofxhost::ParamValue::Kind::Boolean:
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

    // A change that the host sends for its own reasons, not as a user edit.
    void sendPluginEdit(ofxhost::Instance& instance, const std::string& name,
                        const std::string& value) {
        instance.param(name).setValue(ofxhost::StoredValue{{}, value}, 0.0);
        const auto arguments =
            ofxhost::instanceChangedArguments(kOfxTypeParameter, name, kOfxChangePluginEdited, 0.0);
        const OfxStatus status = instance.plugin().callAction(
            kOfxActionInstanceChanged, instance.effect().handle(), arguments.get(), nullptr);
        EXPECT_TRUE(status == kOfxStatOK || status == kOfxStatReplyDefault) << status;
    }

    // A frame rendered on a stream of the GPU runtime, as a CUDA host renders.
    static ofxhost::Frame render(ofxhost::Instance& instance) {
        cudaStream_t stream = nullptr;
        EXPECT_EQ(cudaStreamCreate(&stream), cudaSuccess);
        ofxhost::FrameRequest request;
        request.inputs[kOfxImageEffectSimpleSourceClipName] = sourceFrame();
        const ofxhost::RenderedFrame rendered =
            instance.renderFrame(request, cudaHostSettings(stream));
        cudaStreamDestroy(stream);
        return rendered.output;
    }

    // Dark to bright in x, colours varying in y, a highlight above 1 for halation and diffusion.
    static ofxhost::Frame sourceFrame() {
        ofxhost::Frame frame(40, 24);
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                float* pixel = frame.pixel(x, y);
                const float ramp = static_cast<float>(x) / (frame.width - 1);
                pixel[0] = ramp;
                pixel[1] = ramp * (0.5f + 0.5f * static_cast<float>(y) / frame.height);
                pixel[2] = 1.0f - ramp * 0.8f;
                pixel[3] = 1.0f;
            }
        }
        float* highlight = frame.pixel(20, 12);
        highlight[0] = highlight[1] = highlight[2] = 4.0f;
        return frame;
    }

    TemporaryFolder dataHome;
    ScopedEnvironment environment;
    ScriptedZenity zenity;
    ofxhost::Host host;
    ofxhost::Bundle* bundle = nullptr;
};
