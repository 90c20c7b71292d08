#include "platform/FileHelpers.h"

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// xdg-open reads an argument that starts with "-" as an option; "./" keeps it a path.
std::string asPathArgument(const std::string& path) {
    return !path.empty() && path.front() == '-' ? "./" + path : path;
}

} // namespace

bool openInShell(const std::string& path) {
    // An argument vector, never a shell line: the path reaches xdg-open as one literal argument.
    std::string program = "xdg-open";
    std::string argument = asPathArgument(path);
    char* const arguments[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, arguments, environ) != 0) {
        return false;
    }
    // xdg-open hands the request to the desktop and exits; waiting reaps it and gives its answer.
    int status = 0;
    while (waitpid(child, &status, 0) == -1) {
        if (errno != EINTR) {
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
