#include "TemporaryFolder.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class MoveFileAsideTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& contents) {
        std::ofstream(folder / name, std::ios::binary) << contents;
    }

    TemporaryFolder folder;
};

TEST_F(MoveFileAsideTest, FreeTargetNameIsARename) {
    write("current.log", "first\n");
    EXPECT_TRUE(moveFileAside(folder / "current.log", folder / "aside.log"));
    EXPECT_FALSE(fs::exists(folder / "current.log"));
    EXPECT_EQ(readFile(folder / "aside.log"), "first\n");
}

// Two rotations within one second share the stamped name; neither file may be lost.
TEST_F(MoveFileAsideTest, TakenTargetNameKeepsBothContents) {
    write("aside.log", "earlier\n");
    write("current.log", "later\n");
    EXPECT_TRUE(moveFileAside(folder / "current.log", folder / "aside.log"));
    EXPECT_FALSE(fs::exists(folder / "current.log"));
    EXPECT_EQ(readFile(folder / "aside.log"), "earlier\nlater\n");
}

TEST_F(MoveFileAsideTest, EmptySourceOntoTakenTargetLeavesTargetAsItWas) {
    write("aside.log", "earlier\n");
    write("current.log", "");
    EXPECT_TRUE(moveFileAside(folder / "current.log", folder / "aside.log"));
    EXPECT_FALSE(fs::exists(folder / "current.log"));
    EXPECT_EQ(readFile(folder / "aside.log"), "earlier\n");
}

TEST_F(MoveFileAsideTest, MissingSourceGivesFalse) {
    EXPECT_FALSE(moveFileAside(folder / "current.log", folder / "aside.log"));
    EXPECT_FALSE(fs::exists(folder / "aside.log"));
}

} // namespace
