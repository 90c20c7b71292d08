/*
 * Checks the zenity arguments that the save and open dialogs build from their settings. It also
 * checks how zenity's exit status and output become the returned path and the
 * platformDialogNotShown flag. Each table row is one test parameter; its label becomes the
 * generated test's name, and PrintTo prints only that label. The result tests run every outcome
 * through both dialogs, so the two must agree on each one.
 */
#include "DialogTest.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

const char* const kXmlPattern[] = {"*.xml"};
const char* const kTwoPatterns[] = {"*.xml", "*.XML"};

// Selects which dialog function showDialog calls for a row.
enum class Dialog { Save, Open };

struct FileDialogCall {
    const char* label;
    Dialog dialog;
    const char* title;
    const char* defaultPath;
    int patternCount;
    const char* const* patterns;
    const char* description;
    Arguments expected;
};

void PrintTo(const FileDialogCall& call, std::ostream* out) {
    *out << call.label;
}

// The open dialog is always asked for a single selection here. The returned path is ignored
// because only the arguments are checked.
char* showDialog(const FileDialogCall& call) {
    if (call.dialog == Dialog::Save) {
        return tinyfd_saveFileDialog(call.title, call.defaultPath, call.patternCount, call.patterns,
                                     call.description);
    }
    return tinyfd_openFileDialog(call.title, call.defaultPath, call.patternCount, call.patterns,
                                 call.description, 0);
}

class FileDialogArgumentTest : public DialogTest,
                               public ::testing::WithParamInterface<FileDialogCall> {};

TEST_P(FileDialogArgumentTest, ZenityGetsOneArgumentPerSetting) {
    // Exit status 1 is a cancel, so no path comes back and the recorded arguments are all that
    // matters.
    install(1);
    showDialog(GetParam());
    EXPECT_EQ(zenity.onlyCall(), GetParam().expected);
}

// Save rows add --save and --confirm-overwrite. The filter reads "description | patterns", or only
// the patterns joined by spaces when the description is null. A null default path and zero
// patterns leave out --filename and --file-filter entirely.
INSTANTIATE_TEST_SUITE_P(
    PresetDialogs, FileDialogArgumentTest,
    ::testing::Values(
        FileDialogCall{"exportSaveDialog",
                       Dialog::Save,
                       "Preset Export Location",
                       "/home/alice/Documents/Morvelane_preset_250730-101530.xml",
                       1,
                       kXmlPattern,
                       "XML files",
                       {"--file-selection", "--save", "--confirm-overwrite",
                        "--title=Preset Export Location",
                        "--filename=/home/alice/Documents/Morvelane_preset_250730-101530.xml",
                        "--file-filter=XML files | *.xml"}},
        FileDialogCall{"externalPresetOpenDialog",
                       Dialog::Open,
                       "Preset File",
                       "/home/alice/Documents/",
                       1,
                       kXmlPattern,
                       "XML files",
                       {"--file-selection", "--title=Preset File",
                        "--filename=/home/alice/Documents/", "--file-filter=XML files | *.xml"}},
        FileDialogCall{"patternsWithoutDescription",
                       Dialog::Open,
                       "Preset File",
                       "/home/alice/",
                       2,
                       kTwoPatterns,
                       nullptr,
                       {"--file-selection", "--title=Preset File", "--filename=/home/alice/",
                        "--file-filter=*.xml *.XML"}},
        FileDialogCall{"noDefaultPathNoFilter",
                       Dialog::Save,
                       "Preset Export Location",
                       nullptr,
                       0,
                       nullptr,
                       nullptr,
                       {"--file-selection", "--save", "--confirm-overwrite",
                        "--title=Preset Export Location"}}),
    [](const ::testing::TestParamInfo<FileDialogCall>& info) { return info.param.label; });

// The last argument asks for multiple selection, yet the arguments carry no flag for it, and the
// one chosen path comes back unchanged.
TEST_F(DialogTest, OpenDialogIsSingleSelectionEvenWhenMultipleAreAsked) {
    install(0, "/home/alice/a.xml\n");
    EXPECT_EQ(chosenPath(tinyfd_openFileDialog("Preset File", "/home/alice/", 1, kXmlPattern,
                                               "XML files", 1)),
              "/home/alice/a.xml");
    EXPECT_EQ(zenity.onlyCall(),
              (Arguments{"--file-selection", "--title=Preset File", "--filename=/home/alice/",
                         "--file-filter=XML files | *.xml"}));
}

// One zenity outcome: the exit status and output to install, and the path that both dialogs must
// return for them.
struct ResultCase {
    const char* label;
    int zenityExitStatus;
    std::string output;
    std::optional<std::string> expectedPath;
    // No dialog reached the user, as platformDialogNotShown tells; a cancel is an answer.
    bool notShown = false;
};

void PrintTo(const ResultCase& c, std::ostream* out) {
    *out << c.label;
}

class FileDialogResultTest : public DialogTest, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(FileDialogResultTest, SaveDialogGivesThePathOrNull) {
    install(GetParam().zenityExitStatus, GetParam().output);
    EXPECT_EQ(chosenPath(tinyfd_saveFileDialog("Preset Export Location", "/home/alice/", 1,
                                               kXmlPattern, "XML files")),
              GetParam().expectedPath);
    // Statuses 255 and 5 and a missing zenity set the flag; statuses 0 and 1 leave it clear.
    EXPECT_EQ(platformDialogNotShown() != 0, GetParam().notShown);
}

// Example: output "/tmp/two\nlines\n\n" with status 0 loses only its last line break and returns
// "/tmp/two\nlines\n". A lone "\n" leaves an empty path, which returns null. Status 1 returns null
// even when zenity printed a path.
TEST_P(FileDialogResultTest, OpenDialogGivesThePathOrNull) {
    install(GetParam().zenityExitStatus, GetParam().output);
    EXPECT_EQ(chosenPath(tinyfd_openFileDialog("Preset File", "/home/alice/", 1, kXmlPattern,
                                               "XML files", 0)),
              GetParam().expectedPath);
    EXPECT_EQ(platformDialogNotShown() != 0, GetParam().notShown);
}

// zenity prints the chosen path and a line break and exits with 0; cancelling gives 1, a failure
// 255 and a timeout 5; kNoZenity is a system without it.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FileDialogResultTest,
    ::testing::Values(
        ResultCase{"chosenPath", 0, "/home/alice/look.xml\n", "/home/alice/look.xml"},
        ResultCase{"spacesAndNonAsciiIntact", 0,
                   "/home/Zo\xc3\xab/My Presets/\xe6\x98\xa0\xe5\x83\x8f \xe2\x82\xac.xml\n",
                   "/home/Zo\xc3\xab/My Presets/\xe6\x98\xa0\xe5\x83\x8f \xe2\x82\xac.xml"},
        ResultCase{"onlyTheClosingLineBreakGoes", 0, "/tmp/two\nlines\n\n", "/tmp/two\nlines\n"},
        ResultCase{"pathWithoutLineBreak", 0, "/home/alice/look", "/home/alice/look"},
        ResultCase{"emptyAnswerIsNoPath", 0, "\n", std::nullopt},
        ResultCase{"cancelled", 1, "", std::nullopt},
        ResultCase{"cancelledDespiteOutput", 1, "/home/alice/look.xml\n", std::nullopt},
        ResultCase{"zenityFailed", 255, "", std::nullopt, true},
        ResultCase{"timedOut", 5, "/home/alice/look.xml\n", std::nullopt, true},
        ResultCase{"noZenity", kNoZenity, "", std::nullopt, true}),
    [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.label; });

} // namespace
