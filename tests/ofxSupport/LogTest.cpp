// The debug log writes nowhere until a file has been named and opened.

#include "FileText.h"
#include "ofxsLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path scratchFile(const char* name) {
    return std::filesystem::path(std::getenv("HOME")) / name;
}

TEST(Log, WritesNothingWhenNeverOpened) {
    const std::filesystem::path path = scratchFile("never-opened.log");
    OFX::Log::setFileName(path.string());
    OFX::Log::print("processing via %s", "CPU");
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(Log, OpenWithoutAFileNameWritesNowhere) {
    OFX::Log::setFileName("");
    EXPECT_FALSE(OFX::Log::open());
    OFX::Log::print("nothing");
}

TEST(Log, WritesOneLinePerPrintOnceOpened) {
    const std::filesystem::path path = scratchFile("opened.log");
    OFX::Log::setFileName(path.string());
    ASSERT_TRUE(OFX::Log::open());
    OFX::Log::print("%s not implemented", "processImagesOpenCL");
    OFX::Log::print("%s", "100% literal");
    OFX::Log::close();
    OFX::Log::print("after close");
    EXPECT_EQ(readFile(path), "processImagesOpenCL not implemented\n100% literal\n");
}

} // namespace
