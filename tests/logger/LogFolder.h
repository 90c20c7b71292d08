#pragma once

#include "FileText.h"
#include "MorvelaneFolders.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

// A private XDG_DATA_HOME holding the plug-in's user folder, as the effect base class makes it
// before it creates its Logger.
class LogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        environment.set("XDG_DATA_HOME", dataHome.path());
        std::filesystem::create_directories(morvelaneUserFolder(dataHome.path()));
    }

    std::string folder() const { return morvelaneLogFolder(dataHome.path()).string() + "/"; }
    std::string currentFile() const { return morvelaneLogFile(dataHome.path()); }
    std::string movedAsideFile(const std::string& stamp) const {
        return folder() + "ZOV_Morvelane_" + stamp + ".log";
    }

    // Names of the files in the log folder.
    std::set<std::string> fileNames() const {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            names.insert(entry.path().filename().string());
        }
        return names;
    }

    TemporaryFolder dataHome;
    ScopedEnvironment environment;
};
