#include "FileText.h"
#include "TemporaryFolder.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class MoveFileAsideTest : public ::testing::Test {
protected:
    void write(const std::string& name, const std::string& contents) {
        writeFile(folder / name, contents);
    }

    TemporaryFolder folder;
};

TEST_F(MoveFileAsideTest, FreeTargetNameIsARename) {
    write("current.log", "first\n");
    EXPECT_TRUE(moveFileAside(folder / "current.log", folder / "aside.log"));
    EXPECT_FALSE(fs::exists(folder / "current.log"));
    EXPECT_EQ(readFile(folder / "aside.log"), "first\n");
}

// Two rotations within one second share the stamped name: the second is refused and neither
// file changes. Nothing is copied, so a process still appending to the source loses no line.
TEST_F(MoveFileAsideTest, TakenTargetNameIsRefusedAndBothFilesStayAsTheyWere) {
    for (const char* source : {"later\n", ""}) {
        SCOPED_TRACE(source);
        write("aside.log", "earlier\n");
        write("current.log", source);
        EXPECT_FALSE(moveFileAside(folder / "current.log", folder / "aside.log"));
        EXPECT_EQ(readFile(folder / "current.log"), source);
        EXPECT_EQ(readFile(folder / "aside.log"), "earlier\n");
    }
}

// A writer that opened the file before the move keeps writing into it under its new name.
TEST_F(MoveFileAsideTest, AnOpenWriterFollowsTheFileToItsNewName) {
    write("current.log", "first\n");
    std::ofstream writer(folder / "current.log", std::ios::app);
    EXPECT_TRUE(moveFileAside(folder / "current.log", folder / "aside.log"));
    writer << "second\n" << std::flush;
    EXPECT_EQ(readFile(folder / "aside.log"), "first\nsecond\n");
}

TEST_F(MoveFileAsideTest, MissingSourceGivesFalse) {
    EXPECT_FALSE(moveFileAside(folder / "current.log", folder / "aside.log"));
    EXPECT_FALSE(fs::exists(folder / "aside.log"));
}

} // namespace
