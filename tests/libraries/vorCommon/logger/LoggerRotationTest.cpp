/*
 * Tests the rotation a Logger does when it is created. The previous current file is moved aside
 * under a stamp, and the oldest moved-aside files are pruned so that ten stay. Later instances in
 * the same process append to the current file. Each test arranges files in the fixture's folder,
 * constructs a logger and then inspects names and contents on disk.
 */
#include "LogFolder.h"
#include "vorCommon/Logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;

Logger createLogger() {
    return Logger("Morvelane", 1, 0, 4, "/bundles/Morvelane.ofx.bundle/");
}

class LoggerRotationTest : public LogFolder {
protected:
    // The log as an earlier run of a host left it: the process rotates only at its first
    // instance.
    void earlierRunLeft(const std::string& text) {
        fs::create_directories(folder());
        std::ofstream(currentFile()) << text;
    }

    // Writes count files stamped 0101DD-000000, e.g. count 9 gives 010101-000000 through
    // 010109-000000, all older than the stamp of a rotation done during the test.
    void writeMovedAsideFiles(int count) {
        fs::create_directories(folder());
        for (int day = 1; day <= count; ++day) {
            char stamp[14];
            std::snprintf(stamp, sizeof stamp, "0101%02d-000000", day);
            std::ofstream(movedAsideFile(stamp)) << "history " << day << "\n";
        }
    }

    // Every name in the folder except the current file, so earlier rotations and the new one
    // alike.
    std::vector<std::string> movedAsideNames() const {
        std::vector<std::string> names;
        for (const std::string& name : fileNames()) {
            if (name != "ZOV_Morvelane.log") {
                names.push_back(name);
            }
        }
        return names;
    }
};

// A fresh folder has no old file, which is no failure: the file begins with its header.
TEST_F(LoggerRotationTest, FirstInstanceMovesNothingAndStartsWithTheHeader) {
    createLogger();
    EXPECT_EQ(fileNames(), std::set<std::string>{"ZOV_Morvelane.log"});
    const std::vector<std::string> log = lines(readFile(currentFile()));
    ASSERT_GE(log.size(), 2u);
    // A header opens with a rule of 66 '=' characters, which tells a freshly started file from one
    // that carries older lines.
    EXPECT_EQ(log[0], std::string(66, '='));
    EXPECT_EQ(readFile(currentFile()).find("Looking for old log files"), std::string::npos);
}

TEST_F(LoggerRotationTest, FirstInstanceOfAProcessMovesThePreviousFileAsideUnderItsStamp) {
    earlierRunLeft("[info] line of the first instance\n");

    // Stamps taken just before and after construction bracket the rotation's own stamp. As
    // fixed-width digit strings they compare in time order, so the string checks below hold.
    const std::string earliest = logStampAt(std::time(nullptr));
    createLogger();
    const std::string latest = logStampAt(std::time(nullptr));

    const std::vector<std::string> movedAside = movedAsideNames();
    ASSERT_EQ(movedAside.size(), 1u);
    std::smatch stamp;
    ASSERT_TRUE(
        std::regex_match(movedAside[0], stamp, std::regex(R"(ZOV_Morvelane_(\d{6}-\d{6})\.log)")));
    EXPECT_GE(stamp[1].str(), earliest);
    EXPECT_LE(stamp[1].str(), latest);
    EXPECT_NE(readFile(folder() + movedAside[0]).find("[info] line of the first instance\n"),
              std::string::npos);

    const std::string fresh = readFile(currentFile());
    EXPECT_EQ(fresh.rfind(std::string(66, '='), 0), 0u) << "the fresh file begins with the header";
    EXPECT_EQ(fresh.find("line of the first instance"), std::string::npos);
}

// A rotation in a second that already has a moved-aside file must not lose either file.
TEST_F(LoggerRotationTest, RotationIntoATakenStampKeepsBothFiles) {
    earlierRunLeft("[info] line of the first instance\n");
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> taken;
    // Takes the stamps of the current second and the four after it, so a rotation within five
    // seconds finds its name already used.
    for (std::time_t second = now; second < now + 5; ++second) {
        taken.push_back(movedAsideFile(logStampAt(second)));
        std::ofstream(taken.back()) << "earlier rotation\n";
    }

    createLogger();

    int copiesOfFirstInstance = 0;
    for (const std::string& name : fileNames()) {
        if (readFile(folder() + name).find("line of the first instance") != std::string::npos) {
            ++copiesOfFirstInstance;
        }
    }
    // Exactly one file, whatever its name, holds the earlier run's line, so it was neither lost
    // nor copied twice.
    EXPECT_EQ(copiesOfFirstInstance, 1);
    for (const std::string& path : taken) {
        EXPECT_EQ(readFile(path).rfind("earlier rotation\n", 0), 0u) << path;
    }
}

TEST_F(LoggerRotationTest, KeepsTheTenNewestMovedAsideFilesAndNothingElseIsTouched) {
    earlierRunLeft("[info] earlier run\n");
    std::set<std::string> kept = {"ZOV_Morvelane.log"};
    for (const std::string name :
         {"ZOV_Morvelane_old.log", "ZOV_Morvelane_990101-000000.txt", "notes.log"}) {
        std::ofstream(folder() + name) << name;
        kept.insert(name);
    }
    // Twelve older rotations, one per year from 2001, in no particular order. With the rotation
    // of the next instance, the newest, nine of them stay.
    for (int year : {7, 3, 12, 1, 9, 5, 11, 2, 8, 4, 10, 6}) {
        char stamp[14];
        std::snprintf(stamp, sizeof stamp, "%02d0101-000000", year);
        std::ofstream(movedAsideFile(stamp)) << stamp;
        // Twelve files plus the new rotation make 13, and keeping ten deletes the three oldest,
        // years 1 to 3.
        if (year >= 4) {
            kept.insert("ZOV_Morvelane_" + std::string(stamp) + ".log");
        }
    }

    createLogger();

    std::vector<std::string> added;
    for (const std::string& name : fileNames()) {
        if (kept.count(name) == 0) {
            added.push_back(name);
        }
    }
    // Any name outside kept is the new rotation or a file that should have been pruned, so one
    // extra name shows 01, 02 and 03 are gone.
    ASSERT_EQ(added.size(), 1u) << "only the new rotation joins the kept files";
    EXPECT_TRUE(std::regex_match(added[0], std::regex(R"(ZOV_Morvelane_\d{6}-\d{6}\.log)")));
    for (const std::string& name : kept) {
        EXPECT_TRUE(fs::exists(folder() + name)) << name;
    }
    EXPECT_EQ(lines(readFile(currentFile()))[0], std::string(66, '='))
        << "moved-aside files were found, so no warning";
}

TEST_F(LoggerRotationTest, FailedDeletionIsReportedAndPruningGoesOn) {
    earlierRunLeft("[info] earlier run\n");
    // A folder cannot be removed as a file; it stands for a moved-aside file that is locked.
    // It is newer than the other file to delete, so its failure comes first.
    fs::create_directory(movedAsideFile("000102-000000"));
    std::ofstream(movedAsideFile("000102-000000") + "/inside") << "x";
    std::ofstream(movedAsideFile("000101-000000")) << "old";
    // The nine newer stamps and the new rotation fill the ten kept places, so both 000102 (a
    // non-empty folder) and 000101 are due for deletion.
    for (int day = 1; day <= 9; ++day) {
        std::ofstream(movedAsideFile("20010" + std::to_string(day) + "-000000")) << "newer";
    }

    createLogger();

    EXPECT_FALSE(fs::exists(movedAsideFile("000101-000000")));
    // The error is written ahead of the header, as the new file's first line.
    EXPECT_EQ(lines(readFile(currentFile()))[0], "[error] Failed to delete old log files");
}

// An instance per frame must not turn the history into a row of headers.
TEST_F(LoggerRotationTest, LaterInstancesOfAProcessContinueItsFile) {
    earlierRunLeft("[info] earlier run\n");
    writeMovedAsideFiles(9);
    // The nine files plus this first rotation make ten, so nothing is pruned. The five instances
    // after it must not rotate again.
    createLogger();
    Logger::log("line of the first instance", LogLevel::info, false);
    for (int frame = 0; frame < 5; ++frame) {
        createLogger();
    }

    EXPECT_EQ(movedAsideNames().size(), 10u) << "one rotation, nothing pruned";
    const std::string current = readFile(currentFile());
    EXPECT_NE(current.find("line of the first instance"), std::string::npos);
    std::size_t headers = 0;
    for (const std::string& line : lines(current)) {
        headers += line == "[info] Logging start" ? 1 : 0;
    }
    // One start line per instance, all six in the same file.
    EXPECT_EQ(headers, 6u);
}

TEST_F(LoggerRotationTest, ALogDeletedMeanwhileIsStartedAgain) {
    createLogger();
    // The process has already rotated, so the next instance must still create the missing file
    // rather than write nowhere.
    fs::remove(currentFile());

    createLogger();
    Logger::log("line of the second instance", LogLevel::info, false);

    EXPECT_NE(readFile(currentFile()).find("line of the second instance"), std::string::npos);
}

// A full disk leaves empty logs; they must not push the last real ones out.
TEST_F(LoggerRotationTest, AnEmptyLogIsNotKeptAsHistory) {
    // Had the empty file been moved aside, pruning would have deleted 010101-000000, the oldest of
    // the ten.
    earlierRunLeft("");
    writeMovedAsideFiles(10);

    createLogger();

    EXPECT_EQ(movedAsideNames().size(), 10u);
    EXPECT_TRUE(fs::exists(movedAsideFile("010101-000000")));
    EXPECT_EQ(lines(readFile(currentFile()))[0], std::string(66, '='));
}

TEST_F(LoggerRotationTest, AStartThatCannotWriteItsLogKeepsEveryOldOne) {
    writeMovedAsideFiles(12);
    // A directory at the current file's path makes the log unwritable, and then neither rotation
    // nor pruning may run.
    fs::create_directory(currentFile());

    createLogger();
    Logger::log("dropped", LogLevel::info, false);

    EXPECT_EQ(movedAsideNames().size(), 12u);
    EXPECT_TRUE(fs::is_directory(currentFile()));
}

TEST_F(LoggerRotationTest, ListsOnlyNamesWithAStamp) {
    Logger logger = createLogger();
    std::ofstream(movedAsideFile("250730-103045")) << "x";
    std::ofstream(folder() + "ZOV_Morvelane_old.log") << "x";
    // A stamp too short or too long, a letter for a digit, no hyphen, a second extension.
    for (const char* const near :
         {"250730-1030", "250730-1030451", "250730-10304a", "250730_103045", "250730-103045.log"}) {
        std::ofstream(folder() + "ZOV_Morvelane_" + near + ".log") << "x";
    }

    // Of the seven names, only six digits, a hyphen, six digits and .log qualify. The stamp field
    // keeps those thirteen characters.
    const std::vector<RotatedLog> rotated = logger.listRotatedLogs("ZOV_Morvelane");
    ASSERT_EQ(rotated.size(), 1u);
    EXPECT_EQ(rotated[0].path, movedAsideFile("250730-103045"));
    EXPECT_EQ(rotated[0].stamp, "250730-103045");
}

TEST_F(LoggerRotationTest, ListingAMissingFolderWarnsAndFindsNothing) {
    Logger logger = createLogger();
    // The scan then targets a path that no longer exists. The logger's open file moved with the
    // folder, so its warning is read under "moved".
    fs::rename(folder(), dataHome / "moved");

    EXPECT_TRUE(logger.listRotatedLogs("ZOV_Morvelane").empty());
    const std::vector<std::string> log = lines(readFile(dataHome / "moved/ZOV_Morvelane.log"));
    EXPECT_EQ(log.back(), "[warning] Looking for old log files routine failed with error: 2");
}

TEST_F(LoggerRotationTest, MissingUserFolderFailsTheConstruction) {
    // Construction requires the per-user folder and throws instead of creating it.
    fs::remove_all(dataHome / "ZOV/Morvelane");
    EXPECT_THROW(createLogger(), fs::filesystem_error);
    EXPECT_FALSE(fs::exists(dataHome / "ZOV/Morvelane"));
}

} // namespace
