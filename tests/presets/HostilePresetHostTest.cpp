// Hostile input through the whole preset feature: entries of the user preset folder that are no
// preset file, the same picked as an external preset or as an export target (each under a
// deadline, so that a hang fails), values outside their parameter's range, a missing dialog
// program and a missing per-user folder.

#include "Deadline.h"
#include "HostileEntries.h"
#include "FreshProcess.h"
#include "PresetHostTest.h"

#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const char kInvalidPreset[] =
    "This file is not a valid preset file.\n\nPlease contact the support if you need assistance.";

class HostilePresetEntry : public PresetHostTest,
                           public ::testing::WithParamInterface<HostileEntry> {
protected:
    ofxhost::Instance& instanceWithinDeadline() {
        ofxhost::Instance* created = nullptr;
        EXPECT_TRUE(finishesWithin(kHangDeadline, [this, &created] {
            created = &createInstance();
        })) << "instance creation hangs";
        if (created == nullptr) {
            throw std::runtime_error("no instance");
        }
        return *created;
    }

    TemporaryFolder outside;
};

TEST_P(HostilePresetEntry, AUserFolderScanSkipsItAtOnceWithALogLine) {
    const std::string path = userPresets() + "Hostile.xml";
    makeHostileEntry(GetParam().kind, path);
    writeFile(userPresets() + "Fine.xml", readFile(fixturePath("expected/workedExample.xml")));

    ofxhost::Instance& instance = instanceWithinDeadline();
    std::vector<std::string> listed;
    for (const auto& [option, label] : options(instance, "preset_global")) {
        listed.push_back(option);
    }
    EXPECT_NE(std::find(listed.begin(), listed.end(), userPresets() + "Fine.xml"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), path), listed.end());
    EXPECT_NE(logText().find("[warning] The preset file " + path + " was skipped: "),
              std::string::npos);
}

TEST_P(HostilePresetEntry, PickedAsAnExternalPresetItIsRefusedAtOnceWithTheMessage) {
    const std::string path = outside / "Hostile.xml";
    makeHostileEntry(GetParam().kind, path);
    ofxhost::Instance& instance = instanceWithinDeadline();
    const auto before = values(instance);
    zenity.chooseFile(path);
    zenity.pressOk();

    ASSERT_TRUE(finishesWithin(kHangDeadline, [&instance] {
        instance.pressButton("global_preset_load_external");
    })) << "the load hangs";
    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].option("title"), "Morvelane - preset not loaded");
    EXPECT_EQ(calls[1].option("text"), kInvalidPreset);
    EXPECT_NE(logText().find("[error] The preset file " + path + " could not be read: "),
              std::string::npos);
    EXPECT_EQ(changedNames(before, values(instance)),
              std::vector<std::string>{"preset_memoryExternalPath"});
}

// Typed without the extension, the overwrite check looks at the entry; typed with it, the write
// does. Either way nothing waits and the entry stays (a dangling link names a file that may be
// made, so the export makes it).
TEST_P(HostilePresetEntry, ChosenAsAnExportTargetItIsRefusedAtOnceAndStays) {
    for (const bool typedWithExtension : {false, true}) {
        SCOPED_TRACE(typedWithExtension ? "typed with the extension" : "typed without");
        const std::string file = outside / (typedWithExtension ? "withExtension.xml" : "typed.xml");
        makeHostileEntry(GetParam().kind, file);
        const fs::file_type before = hostileEntryType(file);
        ofxhost::Instance& instance = instanceWithinDeadline();
        ScriptedZenity dialogs;
        dialogs.chooseFile(typedWithExtension ? file : outside / "typed");
        if (!typedWithExtension && GetParam().kind != HostileKind::danglingLink) {
            dialogs.answerYes();
        }
        dialogs.pressOk();

        ASSERT_TRUE(finishesWithin(kHangDeadline, [&instance] {
            instance.pressButton("preset_save");
            render(instance);
        })) << "the export hangs";
        const std::string lastText = dialogs.calls().back().option("text");
        if (GetParam().kind == HostileKind::danglingLink) {
            EXPECT_EQ(lastText, "The preset was exported to " + file);
            continue;
        }
        EXPECT_EQ(lastText.rfind("The preset could not be exported to " + file + ": ", 0), 0u)
            << lastText;
        EXPECT_EQ(hostileEntryType(file), before);
    }
}

// A file far larger than any preset (sparse, so it takes no disk space) is neither read whole
// at every instance creation nor loaded.
TEST_F(PresetHostTest, AnOversizedPresetIsSkippedByTheScanAndRefusedByALoad) {
    const std::string path = userPresets() + "Huge.xml";
    std::ofstream(path).close();
    fs::resize_file(path, std::uintmax_t{1} << 30);

    ofxhost::Instance& instance = createInstance();
    EXPECT_NE(logText().find("[warning] The preset file " + path +
                             " was skipped: Could not load XML file: File too large"),
              std::string::npos);
    zenity.chooseFile(path);
    zenity.pressOk();
    instance.pressButton("global_preset_load_external");
    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].option("text"), kInvalidPreset);
}

INSTANTIATE_TEST_SUITE_P(Entries, HostilePresetEntry, ::testing::ValuesIn(hostileEntries()),
                         [](const ::testing::TestParamInfo<HostileEntry>& info) {
                             return std::string(info.param.label);
                         });

class HostilePresetValue : public PresetHostTest {
protected:
    // The worked example with one member's text replaced.
    std::string withMember(const std::string& name, const std::string& value) {
        std::string text = readFile(fixturePath("expected/workedExample.xml"));
        const std::string start = "<Member Name=\"" + name + "\">";
        const std::string::size_type at = text.find(start);
        EXPECT_NE(at, std::string::npos) << name;
        const std::string::size_type end = text.find('<', at + start.size());
        text.replace(at + start.size(), end - at - start.size(), value);
        return text;
    }

    // True when the load was refused with the invalid-preset message and changed nothing.
    bool refused(const std::string& name, const std::string& value) {
        const std::string path = outside / "look.xml";
        writeFile(path, withMember(name, value));
        const auto before = values(instance);
        ScriptedZenity dialogs;
        dialogs.chooseFile(path);
        dialogs.pressOk();
        instance.pressButton("global_preset_load_external");
        const std::vector<DialogCall> calls = dialogs.calls();
        const bool messageShown = calls.size() == 2 && calls[1].option("text") == kInvalidPreset;
        if (messageShown) {
            for (const std::string& changed : changedNames(before, values(instance))) {
                EXPECT_EQ(changed, "preset_memoryExternalPath") << name << " = " << value;
            }
        }
        return messageShown;
    }

    std::pair<double, double> range(const std::string& name) {
        const ofxhost::PropertySet& properties = instance.param(name).properties();
        return {properties.getDoubles(kOfxParamPropMin).at(0),
                properties.getDoubles(kOfxParamPropMax).at(0)};
    }

    static std::string numberText(double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%.9g", value);
        return text;
    }

    ofxhost::Instance& instance = createInstance();
    TemporaryFolder outside;
};

TEST_F(HostilePresetValue, ValuesThatCrashedOrFilledFramesWithNanAreRefused) {
    EXPECT_TRUE(refused("diffusion_strength", "3e38"));
    EXPECT_TRUE(refused("grain_grainSize", "0.1"));
    EXPECT_TRUE(refused("halation_blend", "-1e-3"));
}

// Every double member of the look just outside either end of its parameter's range is refused;
// both ends themselves load.
TEST_F(HostilePresetValue, EveryDoubleIsRefusedJustOutsideItsRangeAndLoadsAtItsEnds) {
    int checked = 0;
    for (const auto& [name, memberText] :
         moduleMembers(readFile(fixturePath("expected/workedExample.xml")))) {
        if (instance.value(name).kind() != ofxhost::ParamValue::Kind::Number ||
            instance.param(name).properties().getDoubles(kOfxParamPropMin).empty()) {
            continue;
        }
        const auto [low, high] = range(name);
        for (const double end : {low, high}) {
            if (!std::isfinite(end) || std::fabs(end) > 1e30) {
                continue;
            }
            const double step = std::max(std::fabs(end) * 1e-3, 1e-3);
            const double outsideValue = end == low ? end - step : end + step;
            EXPECT_TRUE(refused(name, numberText(outsideValue))) << name << " " << outsideValue;
            EXPECT_FALSE(refused(name, numberText(end))) << name << " " << end;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20) << "the look's doubles have ranges";
}

// A save dialog that never showed leaves a log line; one the user cancelled leaves none.
TEST_F(PresetHostTest, AnExportWithoutADialogProgramSaysSoInTheLogAndACancelDoesNot) {
    const std::string line = "[error] The preset was not exported: no dialog program could run";
    ofxhost::Instance& instance = createInstance();
    zenity.cancel();
    instance.pressButton("preset_save");
    render(instance);
    EXPECT_EQ(logText().find(line), std::string::npos);

    environment.set("PATH", dataHome / "no-programs");
    instance.pressButton("preset_save");
    render(instance);
    EXPECT_NE(logText().find(line), std::string::npos);
}

// Without a usable per-user folder the effect renders, one message says why, and there is
// neither a log file nor a user preset. The message is shown once per process, so the count
// holds only in a process of its own.
TEST_F(PresetHostTest, WithoutAPerUserFolderTheEffectRendersAndOneMessageSaysWhy) {
    expectInFreshProcess([this] {
        const auto check = [this] {
            struct Case {
                const char* what;
                void (*breakFolder)(ScopedEnvironment&, const std::string& root);
            };
            const Case cases[] = {
                {"no HOME and no XDG_DATA_HOME",
                 [](ScopedEnvironment& environment, const std::string&) {
                     environment.set("XDG_DATA_HOME", std::nullopt);
                     environment.set("HOME", std::nullopt);
                 }},
                {"a read-only data folder",
                 [](ScopedEnvironment& environment, const std::string& root) {
                     fs::create_directories(root + "/readOnly");
                     chmod((root + "/readOnly").c_str(), 0500);
                     environment.set("XDG_DATA_HOME", root + "/readOnly");
                 }},
                {"log is a file",
                 [](ScopedEnvironment& environment, const std::string& root) {
                     fs::create_directories(root + "/logFile/ZOV/Morvelane/presets");
                     std::ofstream(root + "/logFile/ZOV/Morvelane/log") << "not a folder";
                     environment.set("XDG_DATA_HOME", root + "/logFile");
                 }},
            };
            // Running as root ignores permissions; the read-only case then has a folder after all.
            const bool privileged = geteuid() == 0;
            TemporaryFolder root;
            for (const Case& item : cases) {
                SCOPED_TRACE(item.what);
                if (privileged && std::string(item.what) == "a read-only data folder") {
                    continue;
                }
                ScopedEnvironment local;
                item.breakFolder(local, root.path());
                ofxhost::Instance* instance = nullptr;
                ASSERT_NO_THROW(instance = &createInstance());
                const ofxhost::Frame frame = render(*instance);
                EXPECT_EQ(frame.width, 40);
                for (const auto& [option, label] : options(*instance, "preset_global")) {
                    EXPECT_EQ(label.rfind("[USER]", 0), std::string::npos) << label;
                }
            }
            chmod((root / "readOnly").c_str(), 0700);

            std::vector<DialogCall> warnings;
            for (const DialogCall& call : zenity.calls()) {
                if (call.mode() == "--warning") {
                    warnings.push_back(call);
                }
            }
            ASSERT_EQ(warnings.size(), 1u) << "one message for the whole process";
            EXPECT_EQ(warnings[0].option("title"), "Morvelane");
            EXPECT_EQ(
                warnings[0].option("text").rfind("The per-user folder could not be made (", 0), 0u);
            EXPECT_NE(warnings[0].option("text").find(
                          "The effect works, but without its log file and user presets."),
                      std::string::npos);
        };
        check();
        return !::testing::Test::HasFailure();
    });
}

} // namespace
