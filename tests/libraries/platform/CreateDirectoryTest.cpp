/*
 * Pins down how createDirectory behaves: it creates exactly one new folder level and returns true,
 * and it returns false and leaves the contents alone when the folder already exists. It throws
 * std::filesystem::filesystem_error for a missing parent, an empty path, or a plain file standing
 * where the folder should be.
 */
#include "TemporaryFolder.h"
#include "platform/FileHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(CreateDirectoryTest, CreatesOneNewLevel) {
    TemporaryFolder root;
    EXPECT_TRUE(createDirectory(root / "presets"));
    EXPECT_TRUE(fs::is_directory(root / "presets"));
}

TEST(CreateDirectoryTest, AcceptsATrailingSeparator) {
    TemporaryFolder root;
    // The trailing slash names the same folder as "log", so the check looks for it without the
    // slash.
    EXPECT_TRUE(createDirectory(root / "log/"));
    EXPECT_TRUE(fs::is_directory(root / "log"));
}

TEST(CreateDirectoryTest, ExistingFolderGivesFalseAndKeepsItsContents) {
    TemporaryFolder root;
    fs::create_directory(root / "log");
    std::ofstream(root / "log/kept.txt") << "kept";

    // The call still fails when it is given the trailing-slash form, so "log" and "log/" are
    // treated as one existing folder.
    EXPECT_FALSE(createDirectory(root / "log/"));
    std::ifstream kept(root / "log/kept.txt");
    std::string contents;
    kept >> contents;
    EXPECT_EQ(contents, "kept");
}

TEST(CreateDirectoryTest, MissingParentThrowsAndCreatesNothing) {
    TemporaryFolder root;
    // Only one level may be new, so a path two levels deep must fail before it creates the first
    // level.
    EXPECT_THROW(createDirectory(root / "Morvelane/log/"), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(root / "Morvelane"));
}

TEST(CreateDirectoryTest, EmptyPathThrows) {
    EXPECT_THROW(createDirectory(""), fs::filesystem_error);
}

// A file in the folder's place is no folder: callers must not go on as if it were one.
TEST(CreateDirectoryTest, FileInThePlaceOfTheFolderThrows) {
    TemporaryFolder root;
    std::ofstream(root / "log") << "not a folder";
    EXPECT_THROW(createDirectory(root / "log"), fs::filesystem_error);
}

} // namespace
