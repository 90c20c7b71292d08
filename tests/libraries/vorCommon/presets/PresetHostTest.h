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
#include <string>
#include <utility>
#include <vector>

// A fixture file of this test area.
std::string fixturePath(const std::string& name);

// A factory preset that the bundle ships, and its label in the module texts.
inline constexpr char kFactoryLook[] = "Strong Halation.xml";
inline constexpr char kFactoryLookLabel[] = "[ZOV] Strong Halation";

// The look modules with presets.
const std::vector<std::string>& presetModules();

// The members of a preset file's module classes, by parameter name, as their texts.
std::map<std::string, std::string> moduleMembers(const std::string& presetText);

// The preset text with other header values.
std::string withHeader(std::string presetText, const std::string& name, const std::string& major,
                       const std::string& minor);

class PresetHostTest : public ::testing::Test {
protected:
    PresetHostTest();

    ofxhost::Instance& createInstance();

    std::string userPresets() const;
    static std::string home();
    // The factory folder as the instance finds it from its bundle path.
    static std::string factoryPresets(const ofxhost::Instance& instance);
    std::string logText() const;

    static std::string text(const ofxhost::Instance& instance, const std::string& name);
    static double number(const ofxhost::Instance& instance, const std::string& name);

    // (option, label) pairs of a choice, in order.
    static std::vector<std::pair<std::string, std::string>>
    options(const ofxhost::Instance& instance, const std::string& name);

    // Every valued parameter by name, at time 0.
    static std::map<std::string, ofxhost::StoredValue> values(const ofxhost::Instance& instance);

    // The parameters whose values differ between two snapshots.
    static std::vector<std::string>
    changedNames(const std::map<std::string, ofxhost::StoredValue>& before,
                 const std::map<std::string, ofxhost::StoredValue>& after);

    // The parameter holds what the member text stands for; doubles with float precision.
    static void expectHolds(const ofxhost::Instance& instance, const std::string& name,
                            const std::string& memberText);

    // A change that the host sends for its own reasons, not as a user edit.
    void sendPluginEdit(ofxhost::Instance& instance, const std::string& name,
                        const std::string& value);

    // A frame rendered on a stream of the GPU runtime, as a CUDA host renders.
    static ofxhost::Frame render(ofxhost::Instance& instance);

    // Dark to bright in x, colours varying in y, a highlight above 1 for halation and diffusion.
    static ofxhost::Frame sourceFrame();

    TemporaryFolder dataHome;
    ScopedEnvironment environment;
    ScriptedZenity zenity;
    ofxhost::Host host;
    ofxhost::Bundle* bundle = nullptr;
};
