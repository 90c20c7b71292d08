// Preset files on disk: the folder listing with its order and extension rule, reading and
// writing whole files, and an existing file kept whole when its replacement cannot be written.

#include "FileSizeLimit.h"
#include "TemporaryFolder.h"
#include "vorCommon/PresetFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// What readPresetFile reads; the empty text when it refuses the file.
std::string presetText(const std::string& path) {
    std::string text = "not read";
    VOR::readPresetFile(path, text);
    return text;
}

// The name a write goes through before it replaces the file.
std::string temporaryOf(const std::string& path) {
    return path + ".tmp";
}

const std::string kOldPreset = "<SerializableClass Type=\"Serializable\" Version=\"old\"/>\n";

// Far more than a file may grow to under FileSizeLimit.
const std::string kLongPreset(64 * 1024, 'n');

TEST(PresetFiles, TheListingKeepsExactlyTheXmlExtensionSortedByUtf16) {
    TemporaryFolder folder;
    for (const char* name :
         {"b.xml", "a.xml", "Z.xml", ".xml", "Look.XML", "look.Xml", "a.xml.xml", "notes.txt",
          "xml", "b.xml.bak", "\xEF\xBD\x9E.xml", "\xF0\x9F\x98\x80.xml"}) {
        touch(folder / name);
    }
    // Sub-folders are entries like files.
    fs::create_directory(folder / "sub.xml");

    // U+1F600 is a surrogate pair in UTF-16 and so comes before U+FF5E there, unlike in UTF-8.
    const std::vector<std::string> expected = {".xml",
                                               "Z.xml",
                                               "a.xml",
                                               "a.xml.xml",
                                               "b.xml",
                                               "sub.xml",
                                               "\xF0\x9F\x98\x80.xml",
                                               "\xEF\xBD\x9E.xml"};
    EXPECT_EQ(VOR::listPresetFiles(folder.path() + "/"), expected);
    EXPECT_EQ(VOR::listPresetFiles(folder.path()), expected);
}

TEST(PresetFiles, AMissingFolderOrAFileListsNothing) {
    TemporaryFolder folder;
    touch(folder / "file.xml");
    EXPECT_TRUE(VOR::listPresetFiles(folder / "missing/").empty());
    EXPECT_TRUE(VOR::listPresetFiles(folder / "file.xml").empty());
    EXPECT_TRUE(VOR::listPresetFiles("").empty());
}

TEST(PresetFiles, AFileIsWrittenWholeReplacingItsContentAndReadBack) {
    TemporaryFolder folder;
    const std::string path = folder / "look.xml";
    std::ofstream(path) << std::string(1000, 'o');
    const std::string text = "<SerializableClass Type=\"Serializable\" Version=\"1\">\n"
                             "    <Member Name=\"pluginName\">Morvelane</Member>\n"
                             "</SerializableClass>\n";

    EXPECT_FALSE(VOR::writePresetFile(path, text));
    EXPECT_EQ(presetText(path), text);
    EXPECT_TRUE(VOR::presetFileExists(path));
    EXPECT_FALSE(fs::exists(temporaryOf(path))) << "the temporary file became the preset";
}

TEST(PresetFiles, AWriteThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
    TemporaryFolder folder;
    const std::string linked = folder / "look.xml";
    const std::string link = folder / "link.xml";
    std::ofstream(linked) << kOldPreset;
    fs::create_symlink(linked, link);

    EXPECT_FALSE(VOR::writePresetFile(link, "new"));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(presetText(linked), "new");
    EXPECT_FALSE(fs::exists(temporaryOf(linked)));
    EXPECT_FALSE(fs::exists(temporaryOf(link)));
}

TEST(PresetFiles, AWriteCutShortLeavesTheExistingFileWholeAndNoTemporaryFile) {
    TemporaryFolder folder;
    const std::string path = folder / "look.xml";
    std::ofstream(path) << kOldPreset;

    std::error_code failure;
    {
        const FileSizeLimit limit;
        failure = VOR::writePresetFile(path, kLongPreset);
    }
    EXPECT_EQ(failure, std::make_error_code(std::errc::file_too_large));
    EXPECT_EQ(presetText(path), kOldPreset);
    EXPECT_FALSE(fs::exists(temporaryOf(path)));
}

// A file and a folder of the user's already carry the temporary names: the write goes through
// the next free one and leaves both as they were.
TEST(PresetFiles, TakenTemporaryNamesAreLeftAsTheyAre) {
    TemporaryFolder folder;
    const std::string path = folder / "look.xml";
    std::ofstream(path) << kOldPreset;
    std::ofstream(temporaryOf(path)) << "the user's own";
    fs::create_directory(temporaryOf(path) + "1");
    touch(temporaryOf(path) + "1/inside");

    EXPECT_FALSE(VOR::writePresetFile(path, kLongPreset));
    EXPECT_EQ(presetText(path), kLongPreset);
    EXPECT_EQ(presetText(temporaryOf(path)), "the user's own");
    EXPECT_TRUE(fs::exists(temporaryOf(path) + "1/inside"));
    EXPECT_FALSE(fs::exists(temporaryOf(path) + "2")) << "the temporary file became the preset";
}

TEST(PresetFiles, AFileThatCannotBeWrittenGivesTheReason) {
    TemporaryFolder folder;
    EXPECT_EQ(VOR::writePresetFile(folder / "missing/look.xml", "text"),
              std::make_error_code(std::errc::no_such_file_or_directory));
    fs::create_directory(folder / "folder.xml");
    EXPECT_EQ(VOR::writePresetFile(folder / "folder.xml", "text"),
              std::make_error_code(std::errc::is_a_directory));
    EXPECT_TRUE(fs::is_directory(folder / "folder.xml"));
    EXPECT_FALSE(fs::exists(temporaryOf(folder / "folder.xml")));
}

TEST(PresetFiles, AMissingFileReadsAsEmptyText) {
    TemporaryFolder folder;
    EXPECT_EQ(presetText(folder / "missing.xml"), "");
    EXPECT_FALSE(VOR::presetFileExists(folder / "missing.xml"));
}

} // namespace

namespace {

// Replacing a preset keeps its permissions: a file the user made read-only for the group or
// private stays so.
TEST(PresetFiles, AReplacedFileKeepsItsPermissions) {
    TemporaryFolder folder;
    const std::string path = folder / "look.xml";
    for (const fs::perms mode : {fs::perms::owner_read | fs::perms::owner_write,
                                 fs::perms::owner_all | fs::perms::group_read}) {
        std::ofstream(path) << kOldPreset;
        fs::permissions(path, mode);
        EXPECT_FALSE(VOR::writePresetFile(path, "new"));
        EXPECT_EQ(fs::status(path).permissions(), mode);
        EXPECT_EQ(presetText(path), "new");
    }
}

// Exports running at once to one file each get a temporary file of their own: every one
// succeeds, and the file is one of their texts exactly, with nothing of another after it.
TEST(PresetFiles, ConcurrentWritesToOneFileEachSucceedAndLeaveOneWholeText) {
    TemporaryFolder folder;
    const std::string path = folder / "look.xml";
    constexpr int kWriters = 8;
    std::vector<std::string> texts;
    for (int writer = 0; writer < kWriters; ++writer) {
        // Lengths differ, so a file holding the end of a longer text after a shorter one shows.
        texts.push_back("<SerializableClass Type=\"" + std::to_string(writer) + "\">" +
                        std::string(200 * (kWriters - writer), 'x') + "</SerializableClass>\n");
    }
    for (int round = 0; round < 40; ++round) {
        std::vector<std::error_code> failures(kWriters);
        std::vector<std::thread> writers;
        for (int writer = 0; writer < kWriters; ++writer) {
            writers.emplace_back(
                [&, writer] { failures[writer] = VOR::writePresetFile(path, texts[writer]); });
        }
        for (std::thread& writer : writers) {
            writer.join();
        }
        for (const std::error_code& failure : failures) {
            ASSERT_FALSE(failure) << failure.message();
        }
        const std::string written = presetText(path);
        ASSERT_NE(std::find(texts.begin(), texts.end(), written), texts.end()) << written.size();
        ASSERT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1)
            << "no temporary file is left";
    }
}

} // namespace
