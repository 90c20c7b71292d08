// Preset files on disk: the folder listing with its order and extension rule, reading and
// writing whole files.

#include "TemporaryFolder.h"
#include "vorCommon/PresetFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void touch(const std::string& path) {
    std::ofstream(path) << "x";
}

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
    const std::string text = "<SerializableClass Type=\"Serializable\" Version=\"1\"/>\n";

    EXPECT_FALSE(VOR::writePresetFile(path, text));
    EXPECT_EQ(VOR::readPresetFile(path), text);
    EXPECT_TRUE(VOR::presetFileExists(path));
}

TEST(PresetFiles, AFileThatCannotBeWrittenGivesTheReason) {
    TemporaryFolder folder;
    EXPECT_EQ(VOR::writePresetFile(folder / "missing/look.xml", "text"),
              std::make_error_code(std::errc::no_such_file_or_directory));
    fs::create_directory(folder / "folder.xml");
    EXPECT_EQ(VOR::writePresetFile(folder / "folder.xml", "text"),
              std::make_error_code(std::errc::is_a_directory));
}

TEST(PresetFiles, AMissingFileReadsAsEmptyText) {
    TemporaryFolder folder;
    EXPECT_EQ(VOR::readPresetFile(folder / "missing.xml"), "");
    EXPECT_FALSE(VOR::presetFileExists(folder / "missing.xml"));
}

} // namespace
