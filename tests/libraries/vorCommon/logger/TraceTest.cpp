/*
 * Checks that Logger::trace, createDirectory and getUserDataFolder write tagged lines to the
 * support library's debug log, which the fixture points at a file under dataHome for each test.
 */
#include "LogFolder.h"
#include "vorCommon/Logger.h"
#include "ofxsLog.h"
#include "platform/FileHelpers.h"
#include "platform/UserFolders.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Catches what reaches the support library's debug log during one test.
class TraceTest : public LogFolder {
protected:
    void SetUp() override {
        LogFolder::SetUp();
        OFX::Log::setFileName(dataHome / "debug.log");
        ASSERT_TRUE(OFX::Log::open());
    }
    void TearDown() override { OFX::Log::close(); }

    std::string debugLog() {
        // Closing first flushes what was written, so the file read is complete.
        OFX::Log::close();
        return readFile(dataHome / "debug.log");
    }
};

// Matches "[ZOV] ", a year-month-day hour:minute:second time whose fields after the year have no
// leading zero, then " : ".
const std::string kTag =
    R"(\[ZOV\] \d{4}-([1-9]|1[0-2])-([1-9]|[12]\d|3[01]) ([0-9]|1\d|2[0-3]):([0-9]|[1-5]\d):([0-9]|[1-5]\d) : )";

TEST_F(TraceTest, TaggedLineGoesToTheDebugLogOnly) {
    Logger("Morvelane", 1, 0, 4, "/bundle/");
    Logger::trace("preset folder scanned");
    EXPECT_TRUE(std::regex_search(debugLog(), std::regex(kTag + "preset folder scanned")));
    EXPECT_EQ(readFile(currentFile()).find("preset folder scanned"), std::string::npos);
}

TEST_F(TraceTest, ExistingFolderIsTraced) {
    const std::string presets = dataHome / "ZOV/Morvelane/presets/";
    createDirectory(presets);
    // The folder exists from the call above, so this call returns false and traces the failure.
    EXPECT_FALSE(createDirectory(presets));
    EXPECT_TRUE(std::regex_search(debugLog(), std::regex(kTag + "Failed to create " + presets)));
}

TEST_F(TraceTest, UnknownUserFolderIsTraced) {
    environment.set("XDG_DATA_HOME", std::nullopt);
    environment.set("HOME", std::nullopt);
    EXPECT_EQ(getUserDataFolder(), "");
    EXPECT_TRUE(std::regex_search(debugLog(),
                                  std::regex(kTag + R"(Failed to find User Profile folder\.)")));
}

} // namespace
