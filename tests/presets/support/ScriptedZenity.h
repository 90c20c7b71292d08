#pragma once

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// One dialog that the plug-in showed: zenity's mode ("--file-selection", "--info", "--warning",
// "--question") and its options.
struct DialogCall {
    std::vector<std::string> arguments;

    const std::string& mode() const { return arguments.front(); }
    bool has(const std::string& flag) const {
        for (const std::string& argument : arguments) {
            if (argument == flag) {
                return true;
            }
        }
        return false;
    }
    // The value of "--name=value"; empty when not given.
    std::string option(const std::string& name) const {
        const std::string prefix = "--" + name + "=";
        for (const std::string& argument : arguments) {
            if (argument.compare(0, prefix.size(), prefix) == 0) {
                return argument.substr(prefix.size());
            }
        }
        return {};
    }
};

// A zenity put first on PATH for one test. Each call takes the next scripted answer (exit status
// and output) and records its arguments; calls after the script answer OK with no output.
// Exit status 0 is OK, yes or a chosen file; 1 is no or cancel.
class ScriptedZenity {
public:
    ScriptedZenity() {
        const std::string script = bin / "zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "cd '" << work.path() << "' || exit 99\n"
                              << "n=$(($(cat count 2>/dev/null || echo 0) + 1))\n"
                              << "echo $n > count\n"
                              << "for argument in \"$@\"; do printf '%s\\000' \"$argument\"; done"
                              << " >> calls\n"
                              << "printf '\\000' >> calls\n"
                              << "[ -f output$n ] && cat output$n\n"
                              << "[ -f status$n ] && exit $(cat status$n)\n"
                              << "exit 0\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment.set("PATH", bin.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }

    void answer(int exitStatus, const std::string& output = "") {
        ++scripted;
        std::ofstream(work / ("status" + std::to_string(scripted))) << exitStatus;
        std::ofstream(work / ("output" + std::to_string(scripted)), std::ios::binary) << output;
    }
    void chooseFile(const std::string& path) { answer(0, path + "\n"); }
    void cancel() { answer(1); }
    void pressOk() { answer(0); }
    void answerYes() { answer(0); }
    void answerNo() { answer(1); }

    std::vector<DialogCall> calls() const {
        std::ifstream file(work / "calls", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        std::vector<DialogCall> result;
        DialogCall call;
        std::string argument;
        for (const char byte : bytes) {
            if (byte != '\0') {
                argument += byte;
            } else if (!argument.empty()) {
                call.arguments.push_back(argument);
                argument.clear();
            } else {
                result.push_back(call);
                call = DialogCall();
            }
        }
        return result;
    }

private:
    TemporaryFolder bin;
    TemporaryFolder work;
    ScopedEnvironment environment;
    int scripted = 0;
};
