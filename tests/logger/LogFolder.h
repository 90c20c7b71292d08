#pragma once

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

// A private XDG_DATA_HOME holding the plug-in's user folder, as the effect base class makes it
// before it creates its Logger.
class LogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        environment.set("XDG_DATA_HOME", dataHome.path());
        std::filesystem::create_directories(dataHome / "ZOV/Morvelane");
    }

    std::string folder() const { return dataHome / "ZOV/Morvelane/log/"; }
    std::string currentFile() const { return folder() + "ZOV_Morvelane.log"; }
    std::string movedAsideFile(const std::string& stamp) const {
        return folder() + "ZOV_Morvelane_" + stamp + ".log";
    }

    static std::string readFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

    static std::vector<std::string> lines(const std::string& text) {
        std::vector<std::string> result;
        std::string::size_type start = 0;
        while (start < text.size()) {
            const std::string::size_type end = text.find('\n', start);
            result.push_back(text.substr(start, end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        return result;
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
