/*
 * Feeds texts that a shell or zenity's markup would treat specially through the message box, the
 * save dialog and the returned path. Each one must come out unchanged, inside a single argument or
 * as the result. A command that ran would create the marker file, so every test also checks that
 * the file does not exist.
 */
#include "DialogTest.h"
#include "TemporaryFolder.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

struct HostileText {
    const char* label;
    std::string text;
};

void PrintTo(const HostileText& c, std::ostream* out) {
    *out << c.label;
}

// Each text must arrive as part of one literal argument and run nothing: "MARKER" stands for a
// file that any command smuggled through a shell would create.
class HostileTextTest : public DialogTest, public ::testing::WithParamInterface<HostileText> {
protected:
    // Only the first "MARKER", which is six characters long, is replaced with the marker path;
    // each case contains at most one.
    std::string text() const {
        std::string value = GetParam().text;
        const std::size_t at = value.find("MARKER");
        if (at != std::string::npos) {
            value.replace(at, 6, marker());
        }
        return value;
    }
    // The marker path lies in this fixture's scratch folder, and gtest builds a new fixture for
    // each test.
    std::string marker() const { return scratch / "executed"; }

    TemporaryFolder scratch;
};

TEST_P(HostileTextTest, MessageBoxTextsArriveLiterally) {
    install(0);
    const std::string value = text();
    tinyfd_messageBox(value.c_str(), value.c_str(), "yesno", "question", 0);
    // The text sits inside the --title= and --text= arguments, so even "--help" cannot be read as
    // an option. --no-markup keeps the markup case literal.
    EXPECT_EQ(zenity.onlyCall(),
              (std::vector<std::string>{"--question", "--no-markup", "--default-cancel",
                                        "--title=" + value, "--text=" + value}));
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_P(HostileTextTest, FileDialogTextsArriveLiterally) {
    // Exit status 1 cancels the dialog, so only the title and --filename arguments need to carry
    // the text.
    install(1);
    const std::string value = text();
    const char* const patterns[] = {"*.xml"};
    tinyfd_saveFileDialog(value.c_str(), value.c_str(), 1, patterns, "XML files");
    EXPECT_EQ(zenity.onlyCall(),
              (std::vector<std::string>{"--file-selection", "--save", "--confirm-overwrite",
                                        "--title=" + value, "--filename=" + value,
                                        "--file-filter=XML files | *.xml"}));
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

TEST_P(HostileTextTest, ChosenPathComesBackLiterally) {
    const std::string value = text();
    // Only this added line break is removed. The lineBreaks case ends in its own "\n", which must
    // come back unchanged.
    install(0, value + "\n");
    const char* const patterns[] = {"*.xml"};
    EXPECT_EQ(chosenPath(tinyfd_openFileDialog("Preset File", "/home/alice/", 1, patterns,
                                               "XML files", 0)),
              value);
    EXPECT_FALSE(std::filesystem::exists(marker()));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, HostileTextTest,
    ::testing::Values(HostileText{"quotes", "it's \"quoted\""},
                      HostileText{"commandSubstitution", "$(touch MARKER)"},
                      HostileText{"backticks", "`touch MARKER`"},
                      HostileText{"commandSeparator", "look; touch MARKER"},
                      HostileText{"andAndPipe", "look && touch MARKER | cat"},
                      HostileText{"leadingDashOption", "--help"},
                      HostileText{"leadingDash", "-look.xml"},
                      HostileText{"lineBreaks", "first\ntouch MARKER\n"},
                      HostileText{"markup", "<b>bold</b> <span color='red'>"},
                      HostileText{"ampersands", "Fish & Chips &amp;"},
                      HostileText{"backslashes", "C:\\new\\table\\"},
                      HostileText{"formatDirectives", "%s %n %1$s"},
                      HostileText{"nonAscii", "Zo\xc3\xab \xe2\x82\xac \xe6\x98\xa0\xe5\x83\x8f"}),
    [](const ::testing::TestParamInfo<HostileText>& info) { return info.param.label; });

} // namespace
