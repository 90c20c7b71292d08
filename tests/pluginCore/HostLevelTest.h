#pragma once

// Shared by the host-level tests: the built bundles, loaded by the test host, with a private
// per-user data folder for each test.

#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

inline const char* morvelaneBundle() {
    return MORVELANE_BUNDLE;
}
inline const char* probeBundle() {
    return PROBE_BUNDLE;
}

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::string::size_type start = 0;
    while (start < text.size()) {
        const std::string::size_type end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

class HostLevelTest : public ::testing::Test {
protected:
    HostLevelTest() { environment.set("XDG_DATA_HOME", dataHome.path()); }

    std::filesystem::path userFolder() const { return dataHome / "ZOV/Morvelane"; }
    std::filesystem::path logFolder() const { return userFolder() / "log"; }
    std::filesystem::path currentLog() const { return logFolder() / "ZOV_Morvelane.log"; }

    TemporaryFolder dataHome;
    ScopedEnvironment environment;
};
