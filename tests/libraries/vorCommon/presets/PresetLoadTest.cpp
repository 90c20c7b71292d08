// Loading presets: the look choice, a module's choice and external files, the name and version
// checks with their messages, the recall after a refusal, and the open dialog.

#include "PresetHostTest.h"

#include <functional>

namespace {

namespace fs = std::filesystem;

// Creates one instance when the fixture is built, plus a separate temporary folder for files that
// lie outside both preset folders.
class PresetLoad : public PresetHostTest {
protected:
    // The factory path is read from the instance's bundle, so it needs instance to exist already.
    // Members initialise in declaration order: instance first, then outside.
    std::string factoryLook() const { return factoryPresets(instance) + kFactoryLook; }

    // A copy of a known look in a folder of its own, with its header changed.
    std::string externalLook(const std::string& name, const std::string& pluginName = "Morvelane",
                             const std::string& major = "1", const std::string& minor = "0") {
        // The file gets the factory look's content with only its header rewritten. For example,
        // externalLook("Mine.xml") loads like the factory look but is labelled "[Ext] Mine".
        const std::string path = outside / name;
        writeFile(path, withHeader(readFile(factoryLook()), pluginName, major, minor));
        return path;
    }

    void loadExternal(const std::string& button, const std::string& path) {
        // The answer is queued before the press because the open dialog runs and reads its
        // scripted answer during the press.
        zenity.chooseFile(path);
        instance.pressButton(button);
    }

    void expectHoldsModule(const std::string& presetPath, const std::string& module) {
        for (const auto& [name, memberText] : moduleMembers(readFile(presetPath))) {
            // The prefix test on the module name and an underscore skips the other modules'
            // members in the same file. For halation, grain_grainSeed is not checked.
            if (name.rfind(module + "_", 0) == 0) {
                expectHolds(instance, name, memberText);
            }
        }
    }

    // Built before any test body runs, so a test's first values() snapshot holds the defaults of a
    // new instance.
    ofxhost::Instance& instance = createInstance();
    TemporaryFolder outside;
};

TEST_F(PresetLoad, AFactoryLookThroughTheLookChoiceSetsEveryModuleAndShowsItsLabels) {
    const std::string path = factoryLook();
    // Setting the look choice to a factory path loads every module with no message box.
    instance.setValue("preset_global", path);

    EXPECT_TRUE(zenity.calls().empty()) << "no message";
    for (const std::string& module : presetModules()) {
        SCOPED_TRACE(module);
        expectHoldsModule(path, module);
        // For each module, the choice and the recall hold the path, while the last text holds the
        // display label.
        EXPECT_EQ(text(instance, module + "_preset"), path);
        EXPECT_EQ(text(instance, "last_" + module + "_preset"), kFactoryLookLabel);
        EXPECT_EQ(text(instance, "recall_" + module + "_preset"), path);
    }
    EXPECT_EQ(text(instance, "preset_global"), path);
    // Unlike the module texts, the look's last text holds the path, not the label.
    EXPECT_EQ(text(instance, "last_preset_global"), path);
    EXPECT_EQ(text(instance, "recall_preset_global"), path);
}

TEST_F(PresetLoad, AModulePresetChangesOnlyThatModuleEvenFromAWholeLook) {
    const auto before = values(instance);
    const std::string path = factoryLook();
    // The module's own load button, given a whole look, must still change only halation.
    loadExternal("halation_preset_load_external", path);

    expectHoldsModule(path, "halation");
    EXPECT_EQ(text(instance, "last_halation_preset"), kFactoryLookLabel);
    for (const std::string& name : changedNames(before, values(instance))) {
        const bool halation = name.rfind("halation_", 0) == 0 || name == "last_halation_preset" ||
                              name == "recall_halation_preset";
        // The remembered external folder is the one value outside halation allowed to change,
        // because the file came through the open dialog.
        EXPECT_TRUE(halation || name == "preset_memoryExternalPath") << name << " changed";
    }
    EXPECT_EQ(text(instance, "preset_global"), "custom");
}

// Loading it would only return the module to its defaults.
TEST_F(PresetLoad, AFileWithoutTheModulesValuesIsRefusedForThatModule) {
    // A seed that differs from the default makes a silent reset of grain visible in the snapshot.
    instance.setValue("grain_grainSeed", 11);
    const auto before = values(instance);
    // Two answers are queued, the file for the open dialog and OK for the refusal box, which is
    // why two calls are expected.
    zenity.chooseFile(fixturePath("malformed/missingMembers.xml"));
    zenity.pressOk();
    instance.pressButton("grain_preset_load_external");

    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].option("title"), "Morvelane - preset not loaded");
    EXPECT_NE(logText().find("[error] The preset file " +
                             fixturePath("malformed/missingMembers.xml") +
                             " sets no value of grain; it was not loaded\n"),
              std::string::npos);
    // The seed of 11 is kept, so grain was neither loaded nor reset; only the remembered folder
    // moved.
    EXPECT_EQ(changedNames(before, values(instance)),
              std::vector<std::string>{"preset_memoryExternalPath"});
}

// A listed preset deleted afterwards, or a chosen file that is gone, is refused in the same box
// as an invalid one, which then says that the file is missing.
TEST_F(PresetLoad, AMissingPresetFileIsRefusedAsMissing) {
    const std::string listed = userPresets() + "Gone.xml";
    writeFile(listed, readFile(factoryLook()));
    // The refresh lists the file and it is removed afterwards, so its option still exists but
    // points at nothing.
    instance.pressButton("preset_refresh_user_presets");
    fs::remove(listed);
    const std::string never = outside / "never.xml";
    const auto before = values(instance);

    // Three routes reach a missing file: the look choice, a module choice, and the open dialog
    // answered with a path that was never created.
    const std::pair<std::string, std::function<void()>> loads[] = {
        {listed, [&] { instance.setValue("preset_global", listed); }},
        {listed, [&] { instance.setValue("grain_preset", listed); }},
        {never, [&] { instance.pressButton("halation_preset_load_external"); }},
    };
    for (const auto& [path, load] : loads) {
        SCOPED_TRACE(path);
        const std::size_t callsBefore = zenity.calls().size();
        // Only the external route shows an open dialog, so only it needs a file answer queued.
        if (path == never) {
            zenity.chooseFile(never);
        }
        zenity.pressOk();
        load();
        const std::vector<DialogCall> calls = zenity.calls();
        // The external route adds the open dialog before the refusal, so the count only has a
        // lower bound, and the refusal is checked as the last call.
        ASSERT_GE(calls.size(), callsBefore + 1);
        EXPECT_EQ(calls.back().option("title"), "Morvelane - preset not loaded");
        // The box shows the invalid-file text followed by a sentence naming the missing path.
        EXPECT_EQ(calls.back().option("text"),
                  "This file is not a valid preset file.\n\nPlease contact the support if you "
                  "need assistance.\n\nThe preset file " +
                      path + " is missing: it was deleted, moved or renamed.");
        EXPECT_NE(logText().find("[error] The preset file " + path +
                                 " could not be read: it is missing; it was not loaded\n"),
                  std::string::npos);
    }
    // Checked once after all three attempts: only the external folder memory may differ.
    for (const std::string& name : changedNames(before, values(instance))) {
        EXPECT_EQ(name, "preset_memoryExternalPath") << "only the remembered folder";
    }
}

TEST_F(PresetLoad, AModuleChoiceLoadsThatModule) {
    const std::string path = factoryLook();
    // A module choice loads only grain. Halation's last text keeps the none marker it starts with.
    instance.setValue("grain_preset", path);
    expectHoldsModule(path, "grain");
    EXPECT_EQ(text(instance, "grain_preset"), path);
    EXPECT_EQ(text(instance, "last_grain_preset"), kFactoryLookLabel);
    EXPECT_EQ(text(instance, "last_halation_preset"), "-- none --");
}

TEST_F(PresetLoad, AnExternalLookLeavesEveryChoiceAtCustomAndRemembersItsFolder) {
    const std::string path = externalLook("Mine.xml");
    // Loading through the look's open button fills every module but selects no option, because the
    // file is in neither preset folder.
    loadExternal("global_preset_load_external", path);

    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 1u);
    // The open dialog is a file selection without save mode. While no folder is remembered, it
    // starts in Documents under home.
    EXPECT_EQ(calls[0].mode(), "--file-selection");
    EXPECT_FALSE(calls[0].has("--save"));
    EXPECT_EQ(calls[0].option("title"), "Preset File");
    EXPECT_EQ(calls[0].option("filename"), home() + "/Documents/");
    EXPECT_EQ(calls[0].option("file-filter"), "XML files | *.xml");
    for (const std::string& module : presetModules()) {
        SCOPED_TRACE(module);
        expectHoldsModule(path, module);
        EXPECT_EQ(text(instance, module + "_preset"), "custom");
        EXPECT_EQ(text(instance, "last_" + module + "_preset"), "[Ext] Mine");
    }
    EXPECT_EQ(text(instance, "preset_global"), "custom");
    EXPECT_EQ(text(instance, "last_preset_global"), "custom");
    EXPECT_EQ(text(instance, "recall_preset_global"), path);
    EXPECT_EQ(text(instance, "preset_memoryExternalPath"), outside.path());

    loadExternal("global_preset_load_external", path);
    // The second open starts in the remembered folder, with a trailing slash added.
    EXPECT_EQ(zenity.calls().back().option("filename"), outside.path() + "/");
}

TEST_F(PresetLoad, NameAndVersionChecksRefuseWithTheirMessagesAndChangeNothing) {
    // A null message means no box is expected after the open dialog.
    struct Case {
        const char* what;
        const char* pluginName;
        const char* major;
        const char* minor;
        const char* title;
        const char* message;
    };
    // The header decides the outcome. The same version loads silently; a newer minor, another
    // major or another plug-in name is refused; an older minor loads with a warning.
    const Case cases[] = {
        {"same version", "Morvelane", "1", "0", nullptr, nullptr},
        {"newer minor", "Morvelane", "1", "1", "Morvelane - preset not loaded",
         "This preset cannot be loaded.\n\nThe preset was created with Morvelane 1.1, a more "
         "recent version than the current plugin instance (v. 1.0)."},
        {"other major", "Morvelane", "2", "0", "Morvelane - preset not loaded",
         "This preset was created with a different version of Morvelane. It cannot be loaded."},
        {"other plug-in", "Tavrine", "1", "0", "Morvelane - preset not loaded",
         "This file is not a valid preset file.\n\nPlease contact the support if you need "
         "assistance."},
        {"older minor", "Morvelane", "1", "-2", "Morvelane - preset loaded with a warning",
         "This preset was created in Morvelane 1.-2, an older version than the current plugin "
         "instance (v. 1.0). It was loaded, but unexpected behavior could happen. Please check "
         "your look consistency.\n\nWe advise you to convert the preset using the Preset "
         "Converter on: https://zov.example/preset-converter"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        // Each case uses a new instance and its own local scripted dialog, so the case's call
        // count starts from zero.
        ofxhost::Instance& fresh = createInstance();
        const auto before = values(fresh);
        const std::string path =
            externalLook(std::string(item.what) + ".xml", item.pluginName, item.major, item.minor);
        ScriptedZenity dialogs;
        dialogs.chooseFile(path);
        fresh.pressButton("global_preset_load_external");

        const std::vector<DialogCall> calls = dialogs.calls();
        // Two calls when a message is expected (the open dialog, then an info box), and one when
        // none is.
        ASSERT_EQ(calls.size(), item.message != nullptr ? 2u : 1u);
        if (item.message != nullptr) {
            EXPECT_EQ(calls[1].mode(), "--info");
            EXPECT_EQ(calls[1].option("title"), item.title);
            EXPECT_EQ(calls[1].option("text"), item.message);
        }
        // halation_enabled is the witness: it is true once the file loads and false on a refused
        // instance. The older-minor case loads despite its box.
        const bool loaded = item.message == nullptr || std::string(item.minor) == "-2";
        EXPECT_EQ(fresh.value("halation_enabled").asBool(), loaded);
        if (!loaded) {
            // On a refusal, the remembered folder is the one change.
            EXPECT_EQ(changedNames(before, values(fresh)),
                      std::vector<std::string>{"preset_memoryExternalPath"});
        }
    }
}

TEST_F(PresetLoad, AnOlderPresetWithABrokenValueIsOnlyRefusedWithoutTheWarning) {
    std::string broken = withHeader(readFile(factoryLook()), "Morvelane", "1", "-2");
    const std::string blend = "<Member Name=\"halation_blend\">1.000000<";
    ASSERT_NE(broken.find(blend), std::string::npos);
    // Without this change the older minor would only warn. The nan value makes the file invalid,
    // so it must be refused and no warning shown.
    broken.replace(broken.find(blend), blend.size(), "<Member Name=\"halation_blend\">nan<");
    const std::string path = outside / "broken.xml";
    writeFile(path, broken);
    const auto before = values(instance);

    zenity.chooseFile(path);
    zenity.pressOk();
    instance.pressButton("global_preset_load_external");
    const std::vector<DialogCall> calls = zenity.calls();
    // The open dialog and the refusal box. A warning box would make three.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].option("title"), "Morvelane - preset not loaded");
    EXPECT_EQ(changedNames(before, values(instance)),
              std::vector<std::string>{"preset_memoryExternalPath"});
}

TEST_F(PresetLoad, TheOlderVersionWarningComesOnlyWithAUserEdit) {
    writeFile(userPresets() + "Old.xml",
              withHeader(readFile(factoryLook()), "Morvelane", "1", "-2"));
    ofxhost::Instance& fresh = createInstance();
    const std::string path = userPresets() + "Old.xml";

    // A change sent by the host loads the older preset with no warning box.
    sendPluginEdit(fresh, "preset_global", path);
    EXPECT_TRUE(zenity.calls().empty());
    EXPECT_TRUE(fresh.value("halation_enabled").asBool()) << "loaded";

    // The choice already holds path, so it is moved to custom first and then set back as a user
    // edit that really changes it.
    fresh.setValue("preset_global", "custom");
    fresh.setValue("preset_global", path);
    ASSERT_EQ(zenity.calls().size(), 1u);
    EXPECT_EQ(zenity.calls()[0].option("title"), "Morvelane - preset loaded with a warning");
}

// Cancelling is the user's answer: no message, no error line.
TEST_F(PresetLoad, ACancelledOpenDialogChangesNothingAndSaysNothing) {
    const auto before = values(instance);
    for (const char* button : {"grain_preset_load_external", "global_preset_load_external"}) {
        // Each press gets its own cancel answer, queued just before it.
        zenity.cancel();
        instance.pressButton(button);
    }
    EXPECT_EQ(zenity.calls().size(), 2u) << "the two open dialogs alone";
    EXPECT_EQ(logText().find("[error]"), std::string::npos);
    // Cancelling also posts nothing to the host's journal.
    EXPECT_TRUE(host.journal().messages().empty());
    EXPECT_TRUE(changedNames(before, values(instance)).empty());
}

TEST_F(PresetLoad, ChoosingCustomLoadsNothing) {
    instance.setValue("preset_global", factoryLook());
    instance.setValue("halation_preset", factoryLook());
    const auto before = values(instance);
    // Going back to custom changes only the two choices; the modules keep the look they loaded.
    instance.setValue("preset_global", "custom");
    instance.setValue("halation_preset", "custom");
    EXPECT_TRUE(zenity.calls().empty());
    EXPECT_EQ(changedNames(before, values(instance)),
              (std::vector<std::string>{"halation_preset", "preset_global"}))
        << "only the choices themselves";
}

TEST_F(PresetLoad, ARefusedLookPutsTheLookChoiceBackToTheRecalledPreset) {
    const std::string newer = userPresets() + "Newer.xml";
    // Minor 5 is newer than the instance's version, so choosing this file is refused.
    writeFile(newer, withHeader(readFile(factoryLook()), "Morvelane", "1", "5"));
    instance.pressButton("preset_refresh_user_presets");
    instance.setValue("preset_global", factoryLook());
    const auto before = values(instance);

    zenity.pressOk();
    instance.setValue("preset_global", newer);
    // The choice falls back to the factory look it recalls, and the snapshot shows no difference
    // at all.
    EXPECT_EQ(text(instance, "preset_global"), factoryLook());
    EXPECT_TRUE(changedNames(before, values(instance)).empty());

    // An external look is no option of the choice, so going back to one leaves "custom".
    loadExternal("global_preset_load_external", externalLook("Mine.xml"));
    // This OK answers the refusal box of the newer file.
    zenity.pressOk();
    instance.setValue("preset_global", newer);
    EXPECT_EQ(text(instance, "preset_global"), "custom");
}

TEST_F(PresetLoad, ARefusedModulePresetGoesBackToTheModulesLatestPreset) {
    // Another plug-in's name makes this file refused every time it is chosen.
    const std::string refused = externalLook("Other.xml", "Tavrine");

    instance.setValue("halation_preset", factoryLook());
    zenity.chooseFile(refused);
    zenity.pressOk();
    instance.pressButton("halation_preset_load_external");
    // After the refusal, halation's choice goes back to the factory preset it last loaded and
    // keeps that label.
    EXPECT_EQ(text(instance, "halation_preset"), factoryLook());
    EXPECT_EQ(text(instance, "last_halation_preset"), kFactoryLookLabel);

    // After an external file the module's choice recalls "custom"; its text keeps the file.
    loadExternal("grain_preset_load_external", externalLook("Mine.xml"));
    zenity.chooseFile(refused);
    zenity.pressOk();
    instance.pressButton("grain_preset_load_external");
    EXPECT_EQ(text(instance, "grain_preset"), "custom");
    EXPECT_EQ(text(instance, "last_grain_preset"), "[Ext] Mine");
}

TEST_F(PresetLoad, AnExternalFileWhoseHeaderCannotBeReadIsRefusedWithAMessageAndChangesNothing) {
    const std::string path = outside / "broken.xml";
    // The element is never closed, so the file cannot be parsed and its header cannot be read.
    writeFile(path, "<SerializableClass>");
    for (const char* button : {"global_preset_load_external", "grain_preset_load_external"}) {
        SCOPED_TRACE(button);
        const auto before = values(instance);
        // A local scripted dialog per button, so each iteration counts only its own two calls.
        ScriptedZenity dialogs;
        dialogs.chooseFile(path);
        dialogs.pressOk();
        instance.pressButton(button);
        for (const std::string& name : changedNames(before, values(instance))) {
            EXPECT_EQ(name, "preset_memoryExternalPath");
        }
        const std::vector<DialogCall> calls = dialogs.calls();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].option("title"), "Morvelane - preset not loaded");
        EXPECT_EQ(calls[1].option("text"),
                  "This file is not a valid preset file.\n\nPlease contact the support if you "
                  "need assistance.");
        // The log line carries the parser's reason text between the path and the not-loaded
        // ending.
        EXPECT_NE(logText().find("[error] The preset file " + path +
                                 " could not be read: Could not load XML file; it was not "
                                 "loaded\n"),
                  std::string::npos);
    }
}

// The texts and memories that the preset feature writes itself load nothing when they change,
// whatever they hold.
TEST_F(PresetLoad, ChangesOfThePresetTextsRecallsAndMemoriesLoadNothing) {
    const std::string broken = outside / "broken.xml";
    writeFile(broken, "<SerializableClass>");
    // The preset feature writes each of these itself. A host-sent change to any of them, even to a
    // broken file path, must change only that parameter.
    for (const char* name :
         {"last_preset_global", "last_halation_preset", "recall_preset_global",
          "recall_halation_preset", "preset_memoryPath", "preset_memoryExternalPath"}) {
        SCOPED_TRACE(name);
        const auto before = values(instance);
        sendPluginEdit(instance, name, broken);
        EXPECT_EQ(changedNames(before, values(instance)), std::vector<std::string>{name});
    }
    // A user edit of the memory folder opens no dialog either.
    instance.setValue("preset_memoryPath", outside.path());
    EXPECT_TRUE(zenity.calls().empty());
}

} // namespace
