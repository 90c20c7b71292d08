/*
 * Checks the zenity arguments that tinyfd_messageBox builds from its title, message, dialog type,
 * icon and default button. It also checks the answer returned for each zenity exit status. Both
 * parameter tables name their generated tests by label, and every argument row expects
 * --no-markup. When zenity gives no answer of its own, the expected answer falls back to the
 * default button.
 */
#include "DialogTest.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

namespace {

using Arguments = std::vector<std::string>;

struct MessageBoxCall {
    const char* label;
    const char* title;
    const char* message;
    const char* dialogType;
    const char* iconType;
    int defaultButton;
    Arguments expected;
};

// Prints only the label, so gtest names a failing row by it instead of dumping every field.
void PrintTo(const MessageBoxCall& call, std::ostream* out) {
    *out << call.label;
}

// Each test gets install and zenity from DialogTest and one MessageBoxCall row from the table.
class MessageBoxArgumentTest : public DialogTest,
                               public ::testing::WithParamInterface<MessageBoxCall> {};

TEST_P(MessageBoxArgumentTest, ZenityGetsOneArgumentPerSetting) {
    install(0);
    const MessageBoxCall& call = GetParam();
    tinyfd_messageBox(call.title, call.message, call.dialogType, call.iconType, call.defaultButton);
    EXPECT_EQ(zenity.onlyCall(), call.expected);
}

// A yesno box gives --question, plus --default-cancel only when the default button is 0. An ok box
// gives --info or --warning, depending on the icon. Null texts give empty --title= and --text=,
// and a null dialog type gives an --info box. Line breaks in the message pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    PresetMessages, MessageBoxArgumentTest,
    ::testing::Values(
        MessageBoxCall{"overwriteQuestionDefaultsToNo",
                       "Morvelane - preset export",
                       "A file named /home/alice/look.xml already exists. Do you want to "
                       "overwrite it?",
                       "yesno",
                       "question",
                       0,
                       {"--question", "--no-markup", "--default-cancel",
                        "--title=Morvelane - preset export",
                        "--text=A file named /home/alice/look.xml already exists. Do you want to "
                        "overwrite it?"}},
        MessageBoxCall{"questionDefaultingToYesHasNoDefaultCancel",
                       "Morvelane",
                       "Go on?",
                       "yesno",
                       "question",
                       1,
                       {"--question", "--no-markup", "--title=Morvelane", "--text=Go on?"}},
        MessageBoxCall{"exportConfirmation",
                       "Morvelane - preset export",
                       "The preset was exported to /home/alice/look.xml",
                       "ok",
                       "info",
                       1,
                       {"--info", "--no-markup", "--title=Morvelane - preset export",
                        "--text=The preset was exported to /home/alice/look.xml"}},
        MessageBoxCall{"refusedPresetWithLineBreaks",
                       "Morvelane - preset not loaded",
                       "This file is not a valid preset file.\n\nPlease contact the support if "
                       "you need assistance.",
                       "ok",
                       "info",
                       1,
                       {"--info", "--no-markup", "--title=Morvelane - preset not loaded",
                        "--text=This file is not a valid preset file.\n\nPlease contact the "
                        "support if you need assistance."}},
        MessageBoxCall{"errorMessageWithWarningIcon",
                       "Morvelane",
                       "No file selected for preset loading.",
                       "ok",
                       "warning",
                       1,
                       {"--warning", "--no-markup", "--title=Morvelane",
                        "--text=No file selected for preset loading."}},
        MessageBoxCall{"missingTextsAreEmpty",
                       nullptr,
                       nullptr,
                       nullptr,
                       nullptr,
                       1,
                       {"--info", "--no-markup", "--title=", "--text="}}),
    [](const ::testing::TestParamInfo<MessageBoxCall>& info) { return info.param.label; });

// One answer row: the dialog type, the default button, the zenity exit status to install, and the
// value that tinyfd_messageBox must return.
struct AnswerCase {
    const char* label;
    const char* dialogType;
    int defaultButton;
    int zenityExitStatus;
    int expectedAnswer;
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.label;
}

class MessageBoxAnswerTest : public DialogTest, public ::testing::WithParamInterface<AnswerCase> {};

// For a yesno box, status 0 gives 1 and status 1 gives 0, whatever the default. Status 255, status
// 5 or a missing zenity gives the default button, so default 1 with status 255 returns 1. An ok
// box returns 1 for every status.
TEST_P(MessageBoxAnswerTest, AnswerFollowsTheUserOrTheDefaultButton) {
    install(GetParam().zenityExitStatus);
    EXPECT_EQ(tinyfd_messageBox("Morvelane", "Message", GetParam().dialogType, "question",
                                GetParam().defaultButton),
              GetParam().expectedAnswer);
}

// zenity exits with 0 for OK or yes, 1 for no or a closed box, 255 when it fails and 5 when it
// times out; kNoZenity is a system without it.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, MessageBoxAnswerTest,
    ::testing::Values(AnswerCase{"yes", "yesno", 0, 0, 1}, AnswerCase{"no", "yesno", 0, 1, 0},
                      AnswerCase{"noOverDefaultYes", "yesno", 1, 1, 0},
                      AnswerCase{"failureGivesDefaultNo", "yesno", 0, 255, 0},
                      AnswerCase{"failureGivesDefaultYes", "yesno", 1, 255, 1},
                      AnswerCase{"timeoutGivesDefaultNo", "yesno", 0, 5, 0},
                      AnswerCase{"noZenityGivesDefaultNo", "yesno", 0, kNoZenity, 0},
                      AnswerCase{"noZenityGivesDefaultYes", "yesno", 1, kNoZenity, 1},
                      AnswerCase{"okAcknowledged", "ok", 1, 0, 1},
                      AnswerCase{"okBoxClosed", "ok", 1, 1, 1},
                      AnswerCase{"okBoxFailed", "ok", 1, 255, 1},
                      AnswerCase{"okBoxWithoutZenity", "ok", 1, kNoZenity, 1}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return info.param.label; });

} // namespace
