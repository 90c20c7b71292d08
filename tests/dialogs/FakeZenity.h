#pragma once

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// The exit status that stands for a system without zenity.
inline constexpr int kNoZenity = -1;

// A zenity written by the test and put first on PATH. It records every call's arguments, the
// DISPLAY it was given and any line it could read from its standard input, then writes the
// output the test chose and exits with the chosen status. The system folders stay on PATH after
// it, so a command smuggled through a shell would really run and leave its trace.
class FakeZenity : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        environment.set("PATH", bin.path() + ":" + (path != nullptr ? path : "/usr/bin:/bin"));
    }

    // kNoZenity leaves PATH with no zenity at all.
    void install(int exitStatus, const std::string& output = "") {
        if (exitStatus == kNoZenity) {
            environment.set("PATH", emptyBin.path());
            return;
        }
        const std::string script = bin / "zenity";
        std::ofstream(script) << "#!/bin/sh\n"
                              << "for argument in \"$@\"; do\n"
                              << "    printf '%s\\000' \"$argument\" >> '" << callsFile() << "'\n"
                              << "done\n"
                              << "printf '\\000' >> '" << callsFile() << "'\n"
                              << "printf '%s' \"${DISPLAY-unset}\" > '" << (work / "display")
                              << "'\n"
                              << "if read -r line; then printf '%s' \"$line\" > '"
                              << (work / "stdin") << "'; fi\n"
                              << "printf '" << octalEscaped(output) << "'\n"
                              << "exit " << exitStatus << "\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }

    // Each call's arguments after the program name, in the order of the calls.
    std::vector<std::vector<std::string>> calls() const {
        std::vector<std::vector<std::string>> result;
        std::vector<std::string> call;
        std::string argument;
        for (const char byte : readFile(callsFile())) {
            if (byte != '\0') {
                argument += byte;
            } else if (!argument.empty()) {
                call.push_back(argument);
                argument.clear();
            } else {
                result.push_back(call);
                call.clear();
            }
        }
        return result;
    }

    std::vector<std::string> onlyCall() const {
        const auto recorded = calls();
        EXPECT_EQ(recorded.size(), 1u);
        return recorded.empty() ? std::vector<std::string>() : recorded.front();
    }

    std::string recordedDisplay() const { return readFile(work / "display"); }
    bool readStandardInput() const { return std::filesystem::exists(work / "stdin"); }

    static std::string readFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    TemporaryFolder bin;
    TemporaryFolder emptyBin;
    TemporaryFolder work;
    ScopedEnvironment environment;

private:
    std::string callsFile() const { return work / "calls"; }

    // Every byte as printf's \ooo, so the answer reaches the dialog's caller exactly.
    static std::string octalEscaped(const std::string& bytes) {
        std::string escaped;
        for (const char byte : bytes) {
            char code[5];
            std::snprintf(code, sizeof code, "\\%03o", static_cast<unsigned char>(byte));
            escaped += code;
        }
        return escaped;
    }
};

// The file dialogs' C result as text; nullopt for NULL.
inline std::optional<std::string> chosenPath(const char* result) {
    return result != nullptr ? std::optional<std::string>(result) : std::nullopt;
}
