/*
 * Checks how the dialogs run zenity as a child process: every child is waited for, none reads the
 * test's standard input, and the host's environment reaches it. TypedStandardInput puts a pipe in
 * place of standard input for its lifetime, so a child that read from it would use up the line
 * that unread() later expects.
 */
#include "DialogTest.h"
#include "platform/Dialogs.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kXmlPattern[] = {"*.xml"};

// Puts a pipe holding one typed line in place of this process's standard input, and puts the
// old one back afterwards.
class TypedStandardInput {
public:
    // saved_ holds a duplicate of the real standard input. The write end is closed before dup2, so
    // a reader sees end of file after the line instead of waiting. If pipe fails, standard input
    // stays as it was.
    explicit TypedStandardInput(const std::string& line) : saved_(dup(STDIN_FILENO)) {
        int ends[2];
        if (pipe(ends) == 0) {
            const std::string typed = line + "\n";
            EXPECT_EQ(write(ends[1], typed.data(), typed.size()),
                      static_cast<ssize_t>(typed.size()));
            close(ends[1]);
            dup2(ends[0], STDIN_FILENO);
            close(ends[0]);
        }
    }
    ~TypedStandardInput() {
        dup2(saved_, STDIN_FILENO);
        close(saved_);
    }
    // Two copies would each restore and close the same saved descriptor.
    TypedStandardInput(const TypedStandardInput&) = delete;
    TypedStandardInput& operator=(const TypedStandardInput&) = delete;

    std::string unread() const {
        char buffer[64];
        // This never blocks: the write end is already closed, so read returns what is left of the
        // line, or 0 at end of file.
        const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
        return count > 0 ? std::string(buffer, static_cast<std::size_t>(count)) : std::string();
    }

private:
    int saved_;
};

TEST_F(DialogTest, DialogsLeaveNoChildProcessBehind) {
    install(0, "/home/alice/look.xml\n");
    tinyfd_messageBox("Morvelane", "Overwrite?", "yesno", "question", 0);
    tinyfd_saveFileDialog("Preset Export Location", "/home/alice/", 1, kXmlPattern, "XML files");
    tinyfd_openFileDialog("Preset File", "/home/alice/", 1, kXmlPattern, "XML files", 0);
    ASSERT_EQ(zenity.calls().size(), 3u);
    // errno is cleared first so that the ECHILD checked below can only come from waitpid, which
    // reports it when no child is left unwaited.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(DialogTest, ZenityNeverReadsTheHostsStandardInput) {
    install(1);
    const TypedStandardInput input("yes");
    EXPECT_EQ(tinyfd_messageBox("Morvelane", "Overwrite?", "yesno", "question", 0), 0);
    EXPECT_EQ(chosenPath(tinyfd_openFileDialog("Preset File", "/home/alice/", 1, kXmlPattern,
                                               "XML files", 0)),
              std::nullopt);
    EXPECT_FALSE(zenity.readStandardInput());
    EXPECT_EQ(input.unread(), "yes\n");
}

TEST_F(DialogTest, ZenityGetsTheHostsEnvironment) {
    install(0);
    environment.set("DISPLAY", ":7");
    tinyfd_messageBox("Morvelane", "Exported.", "ok", "info", 1);
    EXPECT_EQ(zenity.recordedDisplay(), ":7");
}

} // namespace
