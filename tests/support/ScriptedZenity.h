#pragma once

#include "FileText.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// One zenity call: its mode ("--file-selection", "--info", "--warning", "--question") and its
// options, in the order given.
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

// A zenity written by the test and put first on PATH for the test's lifetime. Each call takes the
// next scripted answer (exit status and output, given byte for byte); calls after the script get
// the standing answer, OK with no output unless the test chose another. Every call records its
// arguments, the DISPLAY it was given and any line it could read from its standard input. The
// system folders stay on PATH after it, so a command smuggled through a shell would really run
// and leave its trace. Exit status 0 is OK, yes or a chosen file; 1 is no or cancel.
class ScriptedZenity {
public:
    ScriptedZenity() {
        const std::filesystem::path script = bin / "zenity";
        writeFile(script, "#!/bin/sh\ncd '" + work.path() + "' || exit 99\n" + kScriptBody);
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        answerEveryCall(0);
        const char* path = std::getenv("PATH");
        environment.set("PATH", bin.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }

    // The answer of the next call not yet scripted.
    void answer(int exitStatus, const std::string& output = "") {
        ++scripted;
        writeFile(work / ("status" + std::to_string(scripted)), std::to_string(exitStatus));
        writeFile(work / ("output" + std::to_string(scripted)), output);
    }
    void chooseFile(const std::string& path) { answer(0, path + "\n"); }
    void cancel() { answer(1); }
    void pressOk() { answer(0); }
    void answerYes() { answer(0); }
    void answerNo() { answer(1); }

    // The answer of every call after the scripted ones.
    void answerEveryCall(int exitStatus, const std::string& output = "") {
        writeFile(work / "status", std::to_string(exitStatus));
        writeFile(work / "output", output);
    }

    // A system without zenity: PATH holds only an empty folder.
    void removeFromPath() { environment.set("PATH", emptyBin.path()); }

    std::vector<DialogCall> calls() const {
        std::vector<DialogCall> result;
        DialogCall call;
        std::string argument;
        for (const char byte : readFile(work / "calls")) {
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

    // The arguments of the one call expected.
    std::vector<std::string> onlyCall() const {
        const std::vector<DialogCall> recorded = calls();
        EXPECT_EQ(recorded.size(), 1u);
        return recorded.empty() ? std::vector<std::string>() : recorded.front().arguments;
    }

    // The last call's DISPLAY, "unset" when it had none.
    std::string recordedDisplay() const { return readFile(work / "display"); }
    bool readStandardInput() const { return std::filesystem::exists(work / "stdin"); }

private:
    // Run in the work folder: counts the calls, records each one and gives its answer.
    static constexpr char kScriptBody[] =
        "n=$(($(cat count 2>/dev/null || echo 0) + 1))\n"
        "echo $n > count\n"
        "for argument in \"$@\"; do printf '%s\\000' \"$argument\"; done >> calls\n"
        "printf '\\000' >> calls\n"
        "printf '%s' \"${DISPLAY-unset}\" > display\n"
        "if read -r line; then printf '%s' \"$line\" > stdin; fi\n"
        "if [ -f status$n ]; then cat output$n; exit $(cat status$n); fi\n"
        "cat output\n"
        "exit $(cat status)\n";

    ScopedEnvironment environment;
    TemporaryFolder bin;
    TemporaryFolder emptyBin;
    TemporaryFolder work;
    int scripted = 0;
};
