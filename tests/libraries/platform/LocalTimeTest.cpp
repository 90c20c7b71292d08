/*
 * Checks that ctimeText gives the std::ctime layout without the trailing newline, and that
 * localTime and ctimeText follow the TZ setting that ScopedTimeZone applies for the length of a
 * test.
 */
#include "ScopedTimeZone.h"
#include "platform/LocalTime.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

struct CtimeCase {
    const char* label;
    std::time_t time;
    const char* expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const CtimeCase& c, std::ostream* out) {
    *out << c.label;
}

// Each case runs under UTC, so the expected text is the time itself with no offset.
class CtimeTextTest : public ::testing::TestWithParam<CtimeCase> {};

TEST_P(CtimeTextTest, MatchesCtimeWithoutLineBreak) {
    ScopedTimeZone utc("UTC");
    EXPECT_EQ(ctimeText(GetParam().time), GetParam().expected);
}

// The oneDigitDay case shows that a day below ten is padded with a space, not a zero.
INSTANTIATE_TEST_SUITE_P(
    Times, CtimeTextTest,
    ::testing::Values(CtimeCase{"epoch", 0, "Thu Jan  1 00:00:00 1970"},
                      CtimeCase{"twoDigitDay", 1753871445, "Wed Jul 30 10:30:45 2025"},
                      CtimeCase{"oneDigitDay", 1751713503, "Sat Jul  5 11:05:03 2025"},
                      CtimeCase{"leapDay", 1709251199, "Thu Feb 29 23:59:59 2024"}),
    [](const ::testing::TestParamInfo<CtimeCase>& info) { return info.param.label; });

TEST(LocalTimeTest, FollowsTheTimeZone) {
    // In POSIX TZ syntax the offset sign is inverted, so "UTC-2" is two hours east, and 10:30:45
    // UTC reads 12:30:45.
    ScopedTimeZone twoHoursEast("UTC-2");
    const std::tm local = localTime(1753871445);
    EXPECT_EQ(local.tm_hour, 12);
    EXPECT_EQ(local.tm_min, 30);
    EXPECT_EQ(ctimeText(1753871445), "Wed Jul 30 12:30:45 2025");
}

} // namespace
