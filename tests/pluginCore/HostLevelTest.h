#pragma once

// Shared by the host-level tests: the built bundles, loaded by the test host, with a private
// per-user data folder for each test.

#include "FileText.h"
#include "MorvelaneFolders.h"
#include "ScopedEnvironment.h"
#include "TemporaryFolder.h"

#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline const char* morvelaneBundle() {
    return MORVELANE_BUNDLE;
}
inline const char* probeBundle() {
    return PROBE_BUNDLE;
}

class HostLevelTest : public ::testing::Test {
protected:
    HostLevelTest() { environment.set("XDG_DATA_HOME", dataHome.path()); }

    std::filesystem::path userFolder() const { return morvelaneUserFolder(dataHome.path()); }
    std::filesystem::path logFolder() const { return morvelaneLogFolder(dataHome.path()); }
    std::filesystem::path currentLog() const { return morvelaneLogFile(dataHome.path()); }

    TemporaryFolder dataHome;
    ScopedEnvironment environment;
};
