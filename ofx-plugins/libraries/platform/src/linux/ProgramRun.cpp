#include "ProgramRun.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() { close(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    void close() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
            descriptor_ = -1;
        }
    }

private:
    int descriptor_;
};

class SpawnFileActions {
public:
    SpawnFileActions() { posix_spawn_file_actions_init(&actions_); }
    ~SpawnFileActions() { posix_spawn_file_actions_destroy(&actions_); }
    SpawnFileActions(const SpawnFileActions&) = delete;
    SpawnFileActions& operator=(const SpawnFileActions&) = delete;

    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// Waits for the child on every path out of runProgram, so no zombie is left behind.
class Child {
public:
    explicit Child(pid_t id) : id_(id) {}
    ~Child() {
        if (!reaped_) {
            waitForStatus();
        }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    std::optional<int> waitForStatus() {
        reaped_ = true;
        int status = 0;
        while (waitpid(id_, &status, 0) == -1) {
            if (errno != EINTR) {
                return std::nullopt;
            }
        }
        return status;
    }

private:
    pid_t id_;
    bool reaped_ = false;
};

std::string readToEnd(int descriptor) {
    std::string text;
    char chunk[4096];
    for (;;) {
        const ssize_t count = read(descriptor, chunk, sizeof chunk);
        if (count > 0) {
            text.append(chunk, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            return text;
        }
    }
}

} // namespace

std::optional<ProgramRun> runProgram(const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    std::vector<char*> argumentVector;
    for (const std::string& argument : arguments) {
        argumentVector.push_back(const_cast<char*>(argument.c_str()));
    }
    argumentVector.push_back(nullptr);

    // Close-on-exec keeps both ends out of any other program this process starts meanwhile.
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    // The output goes into the pipe before the other two are opened, whatever numbers the pipe
    // got. No console input reaches the program, and its diagnostics stay out of the host's.
    SpawnFileActions actions;
    if (posix_spawn_file_actions_adddup2(actions.get(), writeEnd.get(), STDOUT_FILENO) != 0 ||
        posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, "/dev/null", O_RDONLY, 0) !=
            0 ||
        posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, "/dev/null", O_WRONLY, 0) !=
            0) {
        return std::nullopt;
    }
    pid_t id = 0;
    if (posix_spawnp(&id, argumentVector.front(), actions.get(), nullptr, argumentVector.data(),
                     environ) != 0) {
        return std::nullopt;
    }
    Child child(id);
    writeEnd.close();

    std::string output = readToEnd(readEnd.get());
    const std::optional<int> status = child.waitForStatus();
    if (!status || !WIFEXITED(*status)) {
        return std::nullopt;
    }
    return ProgramRun{WEXITSTATUS(*status), std::move(output)};
}
