// The preset choices: which files of the factory and user folders they list, in which order and
// with which labels, and what a refresh does.

#include "PresetHostTest.h"
#include "ScriptedXdgOpen.h"

namespace {

namespace fs = std::filesystem;

using Options = std::vector<std::pair<std::string, std::string>>;

// Adds to the shared fixture the text of one valid look, which the tests copy into user files, and
// a filter that keeps only the options that come from the user folder.
class PresetList : public PresetHostTest {
protected:
    // Read again on each call from the fixture file, so every user preset a test writes holds the
    // same loadable content.
    std::string look() const { return readFile(fixturePath("expected/workedExample.xml")); }

    // The options after "custom" and the factory presets.
    static Options userOptions(const ofxhost::Instance& instance, const std::string& name) {
        Options found;
        for (const auto& option : options(instance, name)) {
            // The rfind at position 0 is a prefix test: with a factory folder /f/, the option
            // /f/x.xml is dropped, /u/Look.xml is kept, and the custom entry is always dropped.
            if (option.first.rfind(factoryPresets(instance), 0) != 0 && option.first != "custom") {
                found.push_back(option);
            }
        }
        return found;
    }
};

// All five preset choices share one layout: custom first with its dashed label, then the four
// factory files. Custom is also the default value.
TEST_F(PresetList, EveryChoiceStartsWithCustomThenTheFactoryPresetsInPathOrder) {
    ofxhost::Instance& instance = createInstance();
    for (const char* choice : {"preset_global", "freqSep_preset", "halation_preset",
                               "diffusion_preset", "grain_preset"}) {
        SCOPED_TRACE(choice);
        const Options listed = options(instance, choice);
        ASSERT_FALSE(listed.empty());
        EXPECT_EQ(listed.front(), Options::value_type("custom", "-- custom --"));
        Options factory;
        // The names are listed in the path order the choice must show, and each label takes the
        // factory bracket prefix.
        for (const std::string name :
             {"16mm Fine Grain", "35mm Subtle Texture", "Soft Diffusion", "Strong Halation"}) {
            factory.emplace_back(factoryPresets(instance) + name + ".xml",
                                 std::string("[ZOV] ") + name);
        }
        // Compares everything after the first option, so an extra, missing or reordered factory
        // entry fails.
        EXPECT_EQ(Options(listed.begin() + 1, listed.end()), factory);
        EXPECT_EQ(instance.param(choice).properties().getString(kOfxParamPropDefault), "custom");
    }
}

TEST_F(PresetList, UserFilesNeedTheLowerCaseExtensionAndKeepAnyEarlierXmlInTheirLabel) {
    // Only the exact lower-case .xml suffix counts. Look.XML, notes.txt and b.xml.bak are skipped,
    // while a.xml.xml is listed and loses only its last suffix in the label.
    for (const char* name : {"Look.xml", "Look.XML", "a.xml.xml", "notes.txt", "b.xml.bak"}) {
        writeFile(userPresets() + name, look());
    }
    ofxhost::Instance& instance = createInstance();
    EXPECT_EQ(userOptions(instance, "preset_global"),
              (Options{{userPresets() + "Look.xml", "[USER] Look"},
                       {userPresets() + "a.xml.xml", "[USER] a.xml.xml"}}));
}

TEST_F(PresetList, FilesWhoseHeaderCannotBeReadAreLeftOut) {
    // Three of the four files break the header in different ways: XML that cannot be parsed, an
    // empty name, and a major version that is not a number. The file with another plug-in name has
    // a readable header, so it stays listed.
    writeFile(userPresets() + "broken.xml", "<SerializableClass><Member");
    writeFile(userPresets() + "nameless.xml", withHeader(look(), "", "1", "0"));
    writeFile(userPresets() + "other.xml", withHeader(look(), "Tavrine", "1", "0"));
    writeFile(userPresets() + "unversioned.xml", withHeader(look(), "Morvelane", "x", "0"));
    ofxhost::Instance& instance = createInstance();
    EXPECT_EQ(userOptions(instance, "preset_global"),
              (Options{{userPresets() + "other.xml", "[USER] other"}}))
        << "another product's file is listed and refused only when loaded";
}

// The same file name in both folders gives two distinct options, told apart by their paths and
// their label prefixes.
TEST_F(PresetList, AFactoryAndAUserPresetOfTheSameNameAreTwoOptionsFactoryFirst) {
    writeFile(userPresets() + kFactoryLook, look());
    ofxhost::Instance& instance = createInstance();
    const Options listed = options(instance, "halation_preset");
    const auto factory =
        std::find(listed.begin(), listed.end(),
                  Options::value_type(factoryPresets(instance) + kFactoryLook, kFactoryLookLabel));
    const auto user =
        std::find(listed.begin(), listed.end(),
                  Options::value_type(userPresets() + kFactoryLook, "[USER] Strong Halation"));
    ASSERT_NE(factory, listed.end());
    ASSERT_NE(user, listed.end());
    // Compares positions in the vector: the factory entry must come before the user entry.
    EXPECT_LT(factory, user);
}

TEST_F(PresetList, ARefreshAddsNewFilesAndKeepsTheOptionsOfDeletedOnes) {
    writeFile(userPresets() + "Old.xml", look());
    ofxhost::Instance& instance = createInstance();
    // The file is deleted after the instance was created, so the first listing already held it.
    // The refresh must add New.xml without dropping Old.xml.
    fs::remove(userPresets() + "Old.xml");
    writeFile(userPresets() + "New.xml", look());
    instance.pressButton("preset_refresh_user_presets");

    // The expected order is path order, New before Old, and does not follow the order in which the
    // files were written.
    const Options expected = {{userPresets() + "New.xml", "[USER] New"},
                              {userPresets() + "Old.xml", "[USER] Old"}};
    for (const char* choice : {"preset_global", "freqSep_preset", "halation_preset",
                               "diffusion_preset", "grain_preset"}) {
        EXPECT_EQ(userOptions(instance, choice), expected) << choice;
    }

    // The deleted file is refused as missing, nothing loads and the choice goes back.
    const auto before = values(instance);
    // Choosing the stale option starts a load that fails. Only one dialog call is expected because
    // no open dialog comes before the refusal box.
    instance.setValue("preset_global", userPresets() + "Old.xml");
    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].option("title"), "Morvelane - preset not loaded");
    EXPECT_NE(logText().find("[error] The preset file " + userPresets() +
                             "Old.xml could not be read: it is missing; it was not loaded\n"),
              std::string::npos);
    EXPECT_EQ(text(instance, "preset_global"), "custom");
    // No value differs, the choice included, because it was put back to custom.
    EXPECT_TRUE(changedNames(before, values(instance)).empty());
}

TEST_F(PresetList, TheUserPresetFolderOpensInTheDesktop) {
    ofxhost::Instance& instance = createInstance();
    // The desktop's opener, replaced by one that records what it was asked to open.
    const ScriptedXdgOpen xdgOpen;

    // The recorded argument must equal the user folder path exactly, trailing separator included.
    instance.pressButton("preset_open_user_folder");
    EXPECT_EQ(xdgOpen.argument(), userPresets());
}

} // namespace
