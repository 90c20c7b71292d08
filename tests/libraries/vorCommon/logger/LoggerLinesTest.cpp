/*
 * Covers what Logger writes into the log folder that the LogFolder fixture provides. Each
 * construction writes the framed header and an "[info] Logging start" line, and a later
 * construction starts the file fresh. The static Logger::log then appends one line per call, made
 * of a level prefix, an optional timestamp and the message. The tests check the exact header, the
 * line formats for each level, the timestamp's layout and time, and that lines from many threads
 * stay whole and appear exactly once across a rotation.
 */
#include "LogFolder.h"
#include "vorCommon/Logger.h"
#include "ScopedTimeZone.h"
#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <regex>
#include <thread>

namespace {

// The 66-character rule frames the title and closes the header.
const std::string kRule(66, '=');

// The version numbers 1, 0, 4 appear in the header as "1.0.4", and the bundle path is printed as
// given.
Logger createLogger() {
    return Logger("Morvelane", 1, 0, 4, "/bundles/Morvelane.ofx.bundle/");
}

using LoggerHeaderTest = LogFolder;

TEST_F(LoggerHeaderTest, DescribesThePluginAndTheHost) {
    createLogger();
    const std::vector<std::string> expected = {kRule,
                                               "\t\tMorvelane - Logging started",
                                               kRule,
                                               "> Plugin Version\t\t: 1.0.4",
                                               "> Timestamp\t\t\t: (checked below)",
                                               "> Host System Info: ",
                                               "\t- OS: ",
                                               hostOperatingSystemText(),
                                               "\t- CPU: ",
                                               "\t\t" + hostProcessorText(),
                                               "\t- Memory: ",
                                               "\t\t" + hostMemoryText(),
                                               "\t- Plugin Bundle Path: ",
                                               "\t\t/bundles/Morvelane.ofx.bundle/",
                                               "",
                                               kRule,
                                               "[info] Logging start"};
    std::vector<std::string> log = lines(readFile(currentFile()));
    // The sizes are compared first, so that log[4] exists and a missing or extra line fails
    // clearly.
    ASSERT_EQ(log.size(), expected.size());
    // The day field allows a leading space or 1–3, matching the space-padded day in ctimeText.
    EXPECT_TRUE(std::regex_match(
        log[4],
        std::regex(
            R"(> Timestamp\t\t\t: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 123]\d \d\d:\d\d:\d\d \d{4})")))
        << log[4];
    // The timestamp is the only line that varies, so it is replaced with the placeholder before
    // the whole header is compared.
    log[4] = expected[4];
    EXPECT_EQ(log, expected);
    // The file must end with a newline, so the next line written starts on a fresh line.
    EXPECT_EQ(readFile(currentFile()).back(), '\n');
}

struct LineCase {
    const char* label;
    LogLevel level;
    bool withTimestamp;
    std::string message;
    std::string expectedPattern;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const LineCase& c, std::ostream* out) {
    *out << c.label;
}

class LoggerLineTest : public LogFolder, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LoggerLineTest, WritesPrefixOptionalStampAndMessage) {
    createLogger();
    Logger::log(GetParam().message, GetParam().level, GetParam().withTimestamp);
    // The line just logged follows "[info] Logging start", so it is the last line.
    const std::string lastLine = lines(readFile(currentFile())).back();
    EXPECT_TRUE(std::regex_match(lastLine, std::regex(GetParam().expectedPattern))) << lastLine;
}

// The stamp pattern includes the ": " that separates it from the message.
const std::string kStamp = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}: )";

// Values outside the enum, whether above it or negative, are written with the info prefix.
INSTANTIATE_TEST_SUITE_P(
    Lines, LoggerLineTest,
    ::testing::Values(
        LineCase{"info", LogLevel::info, false, "module ready", R"(\[info\] module ready)"},
        LineCase{"warningWithStamp", LogLevel::warning, true, "slow frame",
                 R"(\[warning\] )" + kStamp + "slow frame"},
        LineCase{"errorWithoutStamp", LogLevel::error, false, "Failed to open /x",
                 R"(\[error\] Failed to open /x)"},
        LineCase{"errorWithStamp", LogLevel::error, true, "lost",
                 R"(\[error\] )" + kStamp + "lost"},
        LineCase{"unknownLevelIsInfo", static_cast<LogLevel>(5), false, "odd", R"(\[info\] odd)"},
        LineCase{"negativeLevelIsInfo", static_cast<LogLevel>(-1), false, "odd",
                 R"(\[info\] odd)"}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return info.param.label; });

using LoggerStampTest = LogFolder;

// Builds the expected stamp independently. The time is floored to whole seconds, formatted in UTC,
// and the remaining milliseconds are appended as three digits. For example, 7 ms gives ".007".
std::string utcStampAt(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto wholeSeconds = floor<seconds>(time);
    const std::time_t seconds = system_clock::to_time_t(wholeSeconds);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d",
                  static_cast<int>(duration_cast<milliseconds>(time - wholeSeconds).count()));
    return text + std::string(fraction);
}

// Under UTC, local time equals UTC. The fields are fixed-width, so comparing the strings orders
// them in time, and before ≤ stamp ≤ after brackets the logger's clock.
TEST_F(LoggerStampTest, CurrentTimestampIsLocalTimeWithMilliseconds) {
    ScopedTimeZone utc("UTC");
    const std::string before = utcStampAt(std::chrono::system_clock::now());
    const std::string stamp = Logger::currentTimestamp();
    const std::string after = utcStampAt(std::chrono::system_clock::now());
    EXPECT_TRUE(std::regex_match(stamp, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})")))
        << stamp;
    EXPECT_LE(before, stamp);
    EXPECT_LE(stamp, after);
}

using LoggerThreadsTest = LogFolder;

// Render threads write while the interface thread starts a new instance: every line arrives
// whole, exactly once, in the old file or in the fresh one.
TEST_F(LoggerThreadsTest, ConcurrentLinesStayWholeAcrossARotation) {
    // 8 threads each write 300 lines. The 200-character padding makes each line long enough that a
    // torn or interleaved write would break the pattern.
    constexpr int kThreads = 8;
    constexpr int kLinesPerThread = 300;
    const std::string padding(200, 'x');
    createLogger();

    std::vector<std::thread> writers;
    for (int thread = 0; thread < kThreads; ++thread) {
        writers.emplace_back([thread, &padding] {
            for (int line = 0; line < kLinesPerThread; ++line) {
                Logger::log("thread " + std::to_string(thread) + " line " + std::to_string(line) +
                                " " + padding,
                            line % 2 == 0 ? LogLevel::info : LogLevel::warning, line % 3 == 0);
            }
        });
    }
    // This second construction rotates the log while the writers are still running.
    createLogger();
    for (std::thread& writer : writers) {
        writer.join();
    }

    // kStamp has no capture groups, so group 3 is the thread number and group 4 is the line
    // number.
    const std::regex whole(R"(\[(info|warning)\] ()" + kStamp +
                           R"()?thread (\d+) line (\d+) x{200})");
    std::map<std::pair<int, int>, int> seen;
    for (const std::string& name : fileNames()) {
        for (const std::string& line : lines(readFile(folder() + name))) {
            // Header lines hold no "thread", so only writer lines are checked.
            if (line.find("thread") == std::string::npos) {
                continue;
            }
            std::smatch parts;
            ASSERT_TRUE(std::regex_match(line, parts, whole)) << line;
            ++seen[{std::stoi(parts[3]), std::stoi(parts[4])}];
        }
    }
    // 2400 distinct keys prove that no line was lost, and each count of 1 proves that none was
    // written twice.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLinesPerThread));
    for (const auto& [key, count] : seen) {
        EXPECT_EQ(count, 1) << "thread " << key.first << " line " << key.second;
    }
}

} // namespace
