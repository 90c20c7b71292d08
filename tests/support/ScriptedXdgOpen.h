#pragma once

#include "FileText.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <filesystem>
#include <string>

// An xdg-open written by the test and alone on PATH for the test's lifetime, so that nothing else
// can start: it records how many arguments it got and the first one, and exits with the chosen
// status.
class ScriptedXdgOpen {
public:
    explicit ScriptedXdgOpen(int exitStatus = 0) {
        const std::filesystem::path script = bin / "xdg-open";
        writeFile(script, "#!/bin/sh\ncd '" + work.path() + "' || exit 99\n" + kRecordCall +
                              "exit " + std::to_string(exitStatus) + "\n");
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        environment.set("PATH", bin.path());
    }

    // The first argument of the last call; empty when it never ran.
    std::string argument() const { return readFile(work / "argument"); }
    std::string argumentCount() const { return readFile(work / "count"); }

private:
    // Shell built-ins only, since nothing else is on PATH.
    static constexpr char kRecordCall[] = "printf '%s' \"$#\" > count\n"
                                          "printf '%s' \"$1\" > argument\n";

    ScopedEnvironment environment;
    TemporaryFolder bin;
    TemporaryFolder work;
};
