#pragma once

#include "ScopedEnvironment.h"
#include "ScriptedZenity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

// The exit status that stands for a system without zenity.
inline constexpr int kNoZenity = -1;

// The dialogs against the scripted zenity, with the test's own environment changes undone after.
class DialogTest : public ::testing::Test {
protected:
    // Every call gets this answer; kNoZenity leaves PATH with no zenity at all.
    void install(int exitStatus, const std::string& output = "") {
        if (exitStatus == kNoZenity) {
            zenity.removeFromPath();
        } else {
            zenity.answerEveryCall(exitStatus, output);
        }
    }

    ScriptedZenity zenity;
    ScopedEnvironment environment;
};

// The file dialogs' C result as text; nullopt for NULL.
inline std::optional<std::string> chosenPath(const char* result) {
    return result != nullptr ? std::optional<std::string>(result) : std::nullopt;
}
