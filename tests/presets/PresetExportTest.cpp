// Exporting the look: the save dialog and its start folder, the extension and the overwrite
// question, the file's exact text, the messages, and a file that cannot be written, which
// leaves the file that was there as it was.

#include "FileSizeLimit.h"
#include "PresetHostTest.h"

#include <regex>

namespace {

namespace fs = std::filesystem;

class PresetExport : public PresetHostTest {
protected:
    // Presses "Export Preset"; the next render exports.
    void exportLook() {
        instance.pressButton("preset_save");
        render(instance);
    }

    ofxhost::Instance& instance = createInstance();
    TemporaryFolder target;
};

TEST_F(PresetExport, ANewInstanceStartsInDocumentsAndThenInTheFolderOfTheLastExport) {
    const std::string first = target / "first.xml";
    zenity.chooseFile(first);
    zenity.pressOk();
    exportLook();

    std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].mode(), "--file-selection");
    EXPECT_TRUE(calls[0].has("--save"));
    EXPECT_TRUE(calls[0].has("--confirm-overwrite")) << "the dialog asks before replacing a file";
    EXPECT_EQ(calls[0].option("title"), "Preset Export Location");
    EXPECT_EQ(calls[0].option("file-filter"), "XML files | *.xml");
    const std::regex stamped(
        std::regex_replace(home(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
        R"(/Documents/Morvelane_preset_\d{6}-\d{6}\.xml)");
    EXPECT_TRUE(std::regex_match(calls[0].option("filename"), stamped))
        << calls[0].option("filename");
    EXPECT_EQ(calls[1].mode(), "--info");
    EXPECT_EQ(calls[1].option("title"), "Morvelane - preset export");
    EXPECT_EQ(calls[1].option("text"), "The preset was exported to " + first);
    EXPECT_TRUE(fs::exists(first));
    EXPECT_EQ(text(instance, "preset_memoryPath"), target.path());

    zenity.chooseFile(target / "second.xml");
    zenity.pressOk();
    exportLook();
    calls = zenity.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[2].option("filename").rfind(target.path() + "/Morvelane_preset_", 0), 0u)
        << calls[2].option("filename");
}

TEST_F(PresetExport, ACancelledSaveDialogWritesNothingAndShowsNothing) {
    zenity.cancel();
    exportLook();
    EXPECT_EQ(zenity.calls().size(), 1u);
    EXPECT_TRUE(fs::is_empty(target.path()));
    EXPECT_EQ(text(instance, "preset_memoryPath"), "");
}

TEST_F(PresetExport, ANameWithoutTheExtensionGetsItAndAnExistingFileIsOnlyReplacedOnYes) {
    struct Case {
        const char* what;
        const char* typed;
        bool exists;
        bool asked;
        bool yes;
        bool written;
    };
    const Case cases[] = {
        {"new name without extension", "look", false, false, false, true},
        {"existing name without extension, no", "look", true, true, false, false},
        {"existing name without extension, yes", "look", true, true, true, true},
        {"existing name typed with the extension", "look.xml", true, false, false, true},
        {"upper-case extension", "look.XML", false, false, false, true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.what);
        const std::string typed = target / item.typed;
        const std::string file = std::string(item.typed) == "look.xml" ? typed : typed + ".xml";
        const std::string old = "old content";
        fs::remove(file);
        if (item.exists) {
            writeFile(file, old);
        }
        ScriptedZenity dialogs;
        dialogs.chooseFile(typed);
        if (item.asked) {
            dialogs.answer(item.yes ? 0 : 1);
        }
        dialogs.pressOk();
        exportLook();

        const std::vector<DialogCall> calls = dialogs.calls();
        if (item.asked) {
            ASSERT_GE(calls.size(), 2u);
            EXPECT_EQ(calls[1].mode(), "--question");
            EXPECT_TRUE(calls[1].has("--default-cancel"));
            EXPECT_EQ(calls[1].option("title"), "Morvelane - preset export");
            EXPECT_EQ(calls[1].option("text"),
                      "A file named " + file + " already exists. Do you want to overwrite it?");
        }
        const std::string written = readFile(file);
        if (item.written) {
            EXPECT_EQ(written.rfind("<SerializableClass", 0), 0u);
            ASSERT_EQ(calls.size(), item.asked ? 3u : 2u);
            EXPECT_EQ(calls.back().option("text"), "The preset was exported to " + file);
        } else {
            EXPECT_EQ(written, old);
            EXPECT_EQ(calls.size(), 2u) << "no confirmation";
        }
    }
}

// Halation switched on with a wider, softer glow and default grain, as in the format's worked
// example; expected/workedExample.xml was checked element by element against the format.
TEST_F(PresetExport, TheExportedFileOfAKnownLookIsExactlyThePresetFormat) {
    instance.setValue("halation_enabled", true);
    instance.setValue("halation_spatialStrength", 2.5);
    instance.setValue("halation_blend", 0.8);
    const std::string file = target / "workedExample.xml";
    zenity.chooseFile(file);
    zenity.pressOk();
    exportLook();
    EXPECT_EQ(readFile(file), readFile(fixturePath("expected/workedExample.xml")));
}

TEST_F(PresetExport, AFileThatCannotBeWrittenIsReportedWithItsReasonAndLogged) {
    const std::string file = target / "missing folder/look.xml";
    zenity.chooseFile(file);
    zenity.pressOk();
    exportLook();

    const std::string message =
        "The preset could not be exported to " + file + ": No such file or directory.";
    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].mode(), "--warning");
    EXPECT_EQ(calls[1].option("title"), "Morvelane - preset export");
    EXPECT_EQ(calls[1].option("text"), message);
    EXPECT_NE(logText().find("[error] " + message + "\n"), std::string::npos);
    EXPECT_EQ(text(instance, "preset_memoryPath"), "") << "no folder remembered";
}

// The export stops part-way, as on a full disk: the warning names the reason and the file
// that was there keeps its content.
TEST_F(PresetExport, AnExistingFileKeepsItsContentWhenTheExportCannotBeWritten) {
    const std::string file = target / "look.xml";
    const std::string old = "old content";
    writeFile(file, old);
    zenity.chooseFile(file);
    zenity.pressOk();
    {
        const FileSizeLimit limit;
        exportLook();
    }

    const std::vector<DialogCall> calls = zenity.calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].mode(), "--warning");
    EXPECT_EQ(calls[1].option("text"),
              "The preset could not be exported to " + file + ": File too large.");
    EXPECT_EQ(readFile(file), old);
}

} // namespace
