/*
 * Drives openInShell against a scripted xdg-open that records how many arguments it got and what
 * they were, then exits with a chosen status. PATH points at an empty folder, so the scripted tool
 * is the only one that can be found. The tests check the boolean result for success, refusal and
 * absence, check that no child process is left to reap, and check that any path reaches xdg-open
 * as a single argument that no shell expands.
 */
#include "ScopedEnvironment.h"
#include "ScriptedXdgOpen.h"
#include "TemporaryFolder.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;

// PATH holds no xdg-open until a test installs the scripted one.
class FakeXdgOpen : public ::testing::Test {
protected:
    // Puts the script in place with the exit status it will report. Before this call, no xdg-open
    // exists on PATH.
    void install(int exitStatus) { xdgOpen.emplace(exitStatus); }

    std::string recordedArgument() const { return xdgOpen->argument(); }
    // The count comes back as text, so tests compare it against "1" and not against 1.
    std::string recordedCount() const { return xdgOpen->argumentCount(); }

    void SetUp() override { environment.set("PATH", emptyBin.path()); }

    TemporaryFolder emptyBin;
    TemporaryFolder work;
    ScopedEnvironment environment;
    std::optional<ScriptedXdgOpen> xdgOpen;
};

TEST_F(FakeXdgOpen, AcceptedRequestGivesTrue) {
    install(0);
    EXPECT_TRUE(openInShell("/home/alice/.local/share/ZOV/Morvelane/presets/"));
    EXPECT_EQ(recordedCount(), "1");
    EXPECT_EQ(recordedArgument(), "/home/alice/.local/share/ZOV/Morvelane/presets/");
}

TEST_F(FakeXdgOpen, RefusedRequestGivesFalse) {
    install(2);
    EXPECT_FALSE(openInShell("/no/such/folder/"));
}

TEST_F(FakeXdgOpen, MissingXdgOpenGivesFalse) {
    EXPECT_FALSE(openInShell("/home/alice/"));
}

// When the process has no children at all, waitpid(-1, ..., WNOHANG) fails with ECHILD. A running
// child would give 0, and an unreaped one would give its pid.
TEST_F(FakeXdgOpen, LeavesNoChildProcessBehind) {
    install(0);
    ASSERT_TRUE(openInShell("/home/alice/"));
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

struct ArgumentCase {
    const char* label;
    std::string path;
    std::string expectedArgument;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ArgumentCase& c, std::ostream* out) {
    *out << c.label;
}

class OpenInShellArgumentTest : public FakeXdgOpen,
                                public ::testing::WithParamInterface<ArgumentCase> {};

// Whatever the path holds, it arrives as one literal argument and no shell interprets it.
TEST_P(OpenInShellArgumentTest, PathArrivesAsOneLiteralArgument) {
    install(0);
    // The marker lives inside the work folder, so if a shell ran the embedded touch, a file would
    // appear there.
    const std::string marker = work / "executed";
    std::string path = GetParam().path;
    std::string expected = GetParam().expectedArgument;
    for (std::string* text : {&path, &expected}) {
        const std::size_t at = text->find("MARKER");
        if (at != std::string::npos) {
            // 6 is the length of "MARKER". Only its first occurrence is replaced, in both the path
            // and the expected argument.
            text->replace(at, 6, marker);
        }
    }

    EXPECT_TRUE(openInShell(path));
    EXPECT_EQ(recordedCount(), "1");
    EXPECT_EQ(recordedArgument(), expected);
    // If the marker is absent, no shell ran any substitution, backtick or separator in the path.
    EXPECT_FALSE(fs::exists(marker));
}

// The last case expects "./--manual", so a path that starts with a dash is prefixed and xdg-open
// cannot read it as an option.
INSTANTIATE_TEST_SUITE_P(
    Paths, OpenInShellArgumentTest,
    ::testing::Values(
        ArgumentCase{"spaces", "/home/a b/My Presets/", "/home/a b/My Presets/"},
        ArgumentCase{"quotes", "/home/it's \"here\"/", "/home/it's \"here\"/"},
        ArgumentCase{"commandSubstitution", "/tmp/$(touch MARKER)/", "/tmp/$(touch MARKER)/"},
        ArgumentCase{"backticks", "/tmp/`touch MARKER`", "/tmp/`touch MARKER`"},
        ArgumentCase{"commandSeparator", "/tmp/x; touch MARKER", "/tmp/x; touch MARKER"},
        ArgumentCase{"newline", "/tmp/x\ntouch MARKER", "/tmp/x\ntouch MARKER"},
        ArgumentCase{"nonAscii", "/home/Zo\xc3\xab/\xe2\x82\xac/",
                     "/home/Zo\xc3\xab/\xe2\x82\xac/"},
        ArgumentCase{"leadingDashIsNoOption", "--manual", "./--manual"}),
    [](const ::testing::TestParamInfo<ArgumentCase>& info) { return info.param.label; });

} // namespace
