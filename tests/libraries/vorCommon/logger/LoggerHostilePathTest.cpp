// The log folder shared with other processes and holding entries that are no log file: a
// FIFO, a device, a folder or broken links at the log path never block an instance or a line,
// and several processes rotating and writing one folder at once lose no header and no line.

#include "Deadline.h"
#include "HostileEntries.h"
#include "LogFolder.h"
#include "vorCommon/Logger.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <regex>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class HostileLogPath : public LogFolder, public ::testing::WithParamInterface<HostileEntry> {};

TEST_P(HostileLogPath, RotationAndLinesGoOnAtOnceAndLeaveTheEntry) {
    fs::create_directories(folder());
    makeHostileEntry(GetParam().kind, currentFile());
    const fs::file_type before = hostileEntryType(currentFile());

    ASSERT_TRUE(finishesWithin(kHangDeadline, [] {
        Logger("Morvelane", 1, 0, 4, "/bundle/");
        Logger::log("a line after the rotation", LogLevel::error, false);
    }));
    if (GetParam().kind != HostileKind::danglingLink) {
        EXPECT_EQ(hostileEntryType(currentFile()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Entries, HostileLogPath, ::testing::ValuesIn(hostileEntries()),
                         [](const ::testing::TestParamInfo<HostileEntry>& info) {
                             return std::string(info.param.label);
                         });

using SharedLogFolder = LogFolder;

constexpr int kProcesses = 8;
constexpr int kRounds = 3;
constexpr int kLinesPerProcess = 40;

// Waits for every child, killing all that are left at the deadline so the test fails instead of
// hanging. True when each child ended on its own with status 0.
bool allChildrenSucceed(const std::vector<pid_t>& children) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    bool succeeded = true;
    for (const pid_t child : children) {
        int status = 0;
        while (waitpid(child, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(child, SIGKILL);
                waitpid(child, &status, 0);
                succeeded = false;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        succeeded = succeeded && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    return succeeded;
}

// Each round starts eight processes at once; each rotates the log as an instance does, then
// writes its lines while the others rotate.
TEST_F(SharedLogFolder, ProcessesRotatingAtOnceLoseNoHeaderAndNoLine) {
    for (int round = 0; round < kRounds; ++round) {
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        std::vector<pid_t> children;
        for (int process = 0; process < kProcesses; ++process) {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                close(gate[1]);
                char ignored = 0;
                // Every process waits here until all exist, then all rotate together.
                const bool opened = read(gate[0], &ignored, 1) == 0;
                Logger("Morvelane", 1, 0, 4, "/bundle/");
                for (int line = 0; line < kLinesPerProcess; ++line) {
                    Logger::log("round " + std::to_string(round) + " process " +
                                    std::to_string(process) + " line " + std::to_string(line),
                                LogLevel::info, false);
                }
                _exit(opened ? 0 : 1);
            }
            children.push_back(child);
        }
        close(gate[0]);
        close(gate[1]);
        ASSERT_TRUE(allChildrenSucceed(children));
    }

    std::string everything;
    for (const std::string& name : fileNames()) {
        everything += readFile(folder() + name);
    }
    std::map<std::string, int> counts;
    for (const std::string& line : lines(everything)) {
        ++counts[line];
    }
    EXPECT_EQ(counts["\t\tMorvelane - Logging started"], kProcesses * kRounds);
    EXPECT_EQ(counts["[info] Logging start"], kProcesses * kRounds);
    for (int round = 0; round < kRounds; ++round) {
        for (int process = 0; process < kProcesses; ++process) {
            for (int line = 0; line < kLinesPerProcess; ++line) {
                const std::string expected = "[info] round " + std::to_string(round) + " process " +
                                             std::to_string(process) + " line " +
                                             std::to_string(line);
                EXPECT_EQ(counts[expected], 1) << expected;
            }
        }
    }
}

} // namespace
