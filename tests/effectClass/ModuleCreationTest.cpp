// Building the look modules of a new instance when the host refuses one of their parameters: the
// modules before the refused one are built, the failure is logged with its status, and the
// instance is created and renders.

#include "EffectHost.h"
#include "FileText.h"
#include "probe/ProbeControls.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::vector<std::string> errorLines(const std::string& log) {
    std::vector<std::string> errors;
    for (const std::string& line : lines(log)) {
        if (line.rfind("[error] ", 0) == 0) {
            errors.push_back(line);
        }
    }
    return errors;
}

std::string reportedModules(ofxhost::Host& host) {
    std::string report;
    for (const ofxhost::PluginMessage& message : host.journal().messages()) {
        if (message.id == effectClassProbe::kMessageId) {
            report = message.text;
        }
    }
    return report;
}

struct RefusalCase {
    const char* refused;
    OfxStatus status;
    const char* modules;
    const char* logged;
};

TEST(ModuleCreation, ARefusedParameterEndsTheModulesThereAndIsLogged) {
    const RefusalCase cases[] = {
        {"grain_grainSeed", kOfxStatErrUnknown,
         "modules: diffusion freqSep globalSettings halation",
         "[error] Could not create grain module: kOfxStatErrUnknown"},
        {"grain_grainSeed", kOfxStatErrBadHandle,
         "modules: diffusion freqSep globalSettings halation",
         "[error] Could not create grain module: kOfxStatErrBadHandle"},
        {"diffusion_colorTemp", kOfxStatErrUnknown, "modules: freqSep globalSettings halation",
         "[error] ERROR could not create diffusion modulekOfxStatErrUnknown"},
        {"halation_blend", kOfxStatErrUnknown, "modules: freqSep globalSettings",
         "[error] Could not create halation modulekOfxStatErrUnknown"},
        {"freqSep_lumaBlend", kOfxStatErrUnknown, "modules: globalSettings",
         "[error] Could not create freq sep module: kOfxStatErrUnknown"},
        {"globalSettings_roiShow", kOfxStatErrUnknown,
         "modules:", "[error] Could not create GlobalSettings modulekOfxStatErrUnknown"},
    };
    for (const RefusalCase& c : cases) {
        // Instances started within one second continue one log file; each case reads its own.
        std::filesystem::remove_all(EffectHost::logFolder());
        ofxhost::HostOptions options;
        options.refusedParams.push_back({c.refused, c.status});
        EffectHost effect(EFFECT_CLASS_PROBE_BUNDLE, options);

        effect.instance.pressButton(effectClassProbe::kListModules);
        EXPECT_EQ(reportedModules(effect.host), c.modules) << c.refused;
        const std::string log = EffectHost::currentLog();
        EXPECT_EQ(errorLines(log), std::vector<std::string>{c.logged}) << c.refused << "\n" << log;

        ofxhost::FrameRequest frame;
        frame.inputs[kOfxImageEffectSimpleSourceClipName] = ofxhost::Frame(5, 3);
        EXPECT_NO_THROW(effect.instance.renderFrame(frame)) << c.refused;
    }
}

TEST(ModuleCreation, WithoutARefusalAllFiveModulesAreBuilt) {
    // A log file that an earlier test of this process started within the second would continue.
    std::filesystem::remove_all(EffectHost::logFolder());
    EffectHost effect(EFFECT_CLASS_PROBE_BUNDLE);
    effect.instance.pressButton(effectClassProbe::kListModules);
    EXPECT_EQ(reportedModules(effect.host),
              "modules: diffusion freqSep globalSettings grain halation");
    EXPECT_TRUE(errorLines(EffectHost::currentLog()).empty());
}

} // namespace
