// Hostile input through the whole preset feature: entries of the user preset folder that are no
// preset file, the same picked as an external preset or as an export target (each under a
// deadline, so that a hang fails), values outside their parameter's range, a missing dialog
// program and a missing per-user folder.

#include "Deadline.h"
#include "HostileEntries.h"
#include "FreshProcess.h"
#include "PresetHostTest.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

const std::string kInvalidPreset =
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
    // A link to nothing names a file that is missing, and the box says so after its text.
    const std::string missing =
        "\n\nThe preset file " + path + " is missing: it was deleted, moved or renamed.";
    EXPECT_EQ(calls[1].option("text"),
              kInvalidPreset + (GetParam().kind == HostileKind::danglingLink ? missing : ""));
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

// Without a dialog program each action that needs a dialog tells the user once through the
// host's message suite, and the log says why; nothing waits for an answer.
TEST_F(PresetHostTest, WithoutADialogProgramEachActionTellsTheHostOnce) {
    const std::string newer = userPresets() + "Newer.xml";
    writeFile(newer, withHeader(readFile(fixturePath("expected/workedExample.xml")), "Morvelane",
                                "1", "5"));
    ofxhost::Instance& instance = createInstance();
    zenity.removeFromPath();
    const auto before = values(instance);
    const auto messagesOf = [this](std::size_t from) {
        const std::vector<ofxhost::PluginMessage> all = host.journal().messages();
        return std::vector<ofxhost::PluginMessage>(all.begin() + static_cast<long>(from),
                                                   all.end());
    };

    instance.pressButton("global_preset_load_external");
    std::vector<ofxhost::PluginMessage> told = messagesOf(0);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].type, "OfxMessageWarning");
    EXPECT_EQ(told[0].text, "No preset was loaded: no dialog program could run to ask for the "
                            "file (on Linux, zenity is needed).");
    EXPECT_NE(logText().find("[error] No preset was loaded: no dialog program could run"),
              std::string::npos);

    instance.pressButton("preset_save");
    render(instance);
    told = messagesOf(1);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.rfind("The preset was not exported: no dialog program could run", 0),
              0u);

    // The refusal's own message box cannot show either: the host shows its text.
    instance.setValue("preset_global", newer);
    told = messagesOf(2);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.rfind("This preset cannot be loaded.\n\nThe preset was created with "
                                 "Morvelane 1.5",
                                 0),
              0u);
    EXPECT_NE(told[0].text.find("no dialog program could run"), std::string::npos);
    EXPECT_EQ(changedNames(before, values(instance)), std::vector<std::string>{}) << "no load";
}

struct BrokenFolder {
    const char* what;
    // Breaks the per-user folder under root, or the environment that names it.
    void (*breakFolder)(ScopedEnvironment&, const std::string& root);
    // The message that says which folder is broken and why, the root written as "ROOT".
    const char* message;
    bool logFile;
    bool userPresets;
};

constexpr char kUserFolder[] = "ROOT/ZOV/Morvelane/";

void useRoot(ScopedEnvironment& environment, const std::string& root) {
    fs::create_directories(root + "/ZOV/Morvelane");
    environment.set("XDG_DATA_HOME", root);
}

std::string withRoot(std::string text, const std::string& root) {
    for (std::string::size_type at = text.find("ROOT"); at != std::string::npos;
         at = text.find("ROOT", at + root.size())) {
        text.replace(at, 4, root);
    }
    return text;
}

// Each part of the per-user folder serves one thing and only that thing goes when it is broken,
// with a message that names the entry and why in plain words. Each message is shown once per
// process, so the boxes are counted in a process of its own.
TEST_F(PresetHostTest, ABrokenUserFolderTurnsOffOnlyWhatItServesAndSaysWhich) {
    const BrokenFolder cases[] = {
        {"no HOME and no XDG_DATA_HOME",
         [](ScopedEnvironment& environment, const std::string&) {
             environment.set("XDG_DATA_HOME", std::nullopt);
             environment.set("HOME", std::nullopt);
         },
         "The per-user folder could not be made (the system names no per-user data folder). The "
         "effect works, but without its log file and user presets.",
         false, false},
        {"a relative HOME",
         [](ScopedEnvironment& environment, const std::string&) {
             environment.set("XDG_DATA_HOME", std::nullopt);
             environment.set("HOME", std::string("relative/home"));
         },
         "The per-user folder could not be made (the system names no per-user data folder). The "
         "effect works, but without its log file and user presets.",
         false, false},
        {"a read-only data folder",
         [](ScopedEnvironment& environment, const std::string& root) {
             chmod(root.c_str(), 0500);
             environment.set("XDG_DATA_HOME", root);
         },
         "The per-user folder could not be made (ROOT/ZOV/ could not be created: permission to "
         "create it was denied). The effect works, but without its log file and user presets.",
         false, false},
        {"a file named log",
         [](ScopedEnvironment& environment, const std::string& root) {
             useRoot(environment, root);
             fs::create_directory(root + "/ZOV/Morvelane/presets");
             std::ofstream(root + "/ZOV/Morvelane/log") << "not a folder";
         },
         "The log folder could not be made (ROOT/ZOV/Morvelane/log/ is a file, not a folder). The "
         "effect works, but without its log file.",
         false, true},
        {"a file named presets",
         [](ScopedEnvironment& environment, const std::string& root) {
             useRoot(environment, root);
             std::ofstream(root + "/ZOV/Morvelane/presets") << "not a folder";
         },
         "The user preset folder could not be made (ROOT/ZOV/Morvelane/presets/ is a file, not a "
         "folder). The effect works, but without user presets.",
         true, false},
        {"a dangling presets link",
         [](ScopedEnvironment& environment, const std::string& root) {
             useRoot(environment, root);
             fs::create_symlink(root + "/gone", root + "/ZOV/Morvelane/presets");
         },
         "The user preset folder could not be made (ROOT/ZOV/Morvelane/presets/ is a link to "
         "ROOT/gone, which does not exist). The effect works, but without user presets.",
         true, false},
        {"a looping presets link",
         [](ScopedEnvironment& environment, const std::string& root) {
             useRoot(environment, root);
             makeHostileEntry(HostileKind::loopingLink, root + "/ZOV/Morvelane/presets");
         },
         "The user preset folder could not be made (ROOT/ZOV/Morvelane/presets/ is a link that "
         "leads back to itself, not a folder). The effect works, but without user presets.",
         true, false},
        {"a FIFO named presets",
         [](ScopedEnvironment& environment, const std::string& root) {
             useRoot(environment, root);
             makeHostileEntry(HostileKind::fifo, root + "/ZOV/Morvelane/presets");
         },
         "The user preset folder could not be made (ROOT/ZOV/Morvelane/presets/ is a named pipe "
         "(FIFO), not a folder). The effect works, but without user presets.",
         true, false},
    };
    const auto check = [&] {
        // Running as root ignores permissions; the read-only case then has a folder after all.
        const bool privileged = geteuid() == 0;
        std::set<std::string> shown;
        for (const BrokenFolder& item : cases) {
            SCOPED_TRACE(item.what);
            if (privileged && std::string(item.what) == "a read-only data folder") {
                continue;
            }
            TemporaryFolder root;
            ScopedEnvironment local;
            item.breakFolder(local, root.path());
            // A user preset wherever the broken folder leaves one possible.
            const std::string userFolder = withRoot(kUserFolder, root.path());
            std::error_code ignored;
            if (fs::is_directory(userFolder + "presets", ignored)) {
                fs::copy_file(fixturePath("expected/workedExample.xml"),
                              userFolder + "presets/Mine.xml");
            }
            const std::size_t callsBefore = zenity.calls().size();

            ofxhost::Instance* instance = nullptr;
            ASSERT_NO_THROW(instance = &createInstance());
            EXPECT_EQ(render(*instance).width, 40);
            bool listsUserPreset = false;
            for (const auto& [option, label] : options(*instance, "preset_global")) {
                listsUserPreset = listsUserPreset || label == "[USER] Mine";
            }
            EXPECT_EQ(listsUserPreset, item.userPresets);

            const std::string message = withRoot(item.message, root.path());
            const std::vector<DialogCall> calls = zenity.calls();
            if (!shown.insert(message).second) {
                EXPECT_EQ(calls.size(), callsBefore) << "a message already shown";
                continue;
            }
            ASSERT_EQ(calls.size(), callsBefore + 1);
            EXPECT_EQ(calls.back().mode(), "--warning");
            EXPECT_EQ(calls.back().option("title"), "Morvelane");
            EXPECT_EQ(calls.back().option("text"), message);
            const std::string log = readFile(userFolder + "log/ZOV_Morvelane.log");
            EXPECT_EQ(fs::is_regular_file(userFolder + "log/ZOV_Morvelane.log", ignored),
                      item.logFile);
            if (item.logFile) {
                EXPECT_NE(log.find("[error] " + message + "\n"), std::string::npos);
            }
            chmod(root.path().c_str(), 0700);
        }
    };
    expectInFreshProcess([&] {
        check();
        return !::testing::Test::HasFailure();
    });
}

// An instance whose log and user preset folders are both broken shows two message boxes; without
// a dialog program, the host says so once for the whole creation.
TEST_F(PresetHostTest, TwoUnseenMessagesOfOneActionReachTheHostOnce) {
    TemporaryFolder root;
    ScopedEnvironment local;
    useRoot(local, root.path());
    std::ofstream(root.path() + "/ZOV/Morvelane/presets") << "not a folder";
    std::ofstream(root.path() + "/ZOV/Morvelane/log") << "not a folder";
    zenity.removeFromPath();
    createInstance();
    const std::vector<ofxhost::PluginMessage> told = host.journal().messages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text.rfind("The log folder could not be made (", 0), 0u);
}

} // namespace
