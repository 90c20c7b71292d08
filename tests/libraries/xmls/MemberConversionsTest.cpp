/*
 * Pins down the text-to-value conversions of `xInt` and `xBool`. `xInt` reads a leading decimal
 * and gives 0 when there is none or it does not fit in 32 bits. It writes plain decimal, whatever
 * the global locale. `xBool` is true only for "true" in any letter case, and reading never alters
 * the stored text.
 */
#include "xmls/xBool.h"
#include "xmls/xInt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <locale>
#include <string>

namespace {

constexpr std::int32_t int32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t int32Max = std::numeric_limits<std::int32_t>::max();

// Leading white space and one sign are accepted, and reading stops at the first non-digit: "1e3"
// gives 1 and "0x1F" gives 0. A number outside the int32 range gives 0 rather than a clamped
// value: 2147483648 gives 0, not 2147483647.
TEST(xInt, GetIntReadsTheLeadingNumberOrGivesZero) {
    const struct {
        const char* text;
        std::int32_t expected;
    } cases[] = {
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-7", -7},
        {"   42", 42},
        {"\t\n-3 apples", -3},
        {"+5", 5},
        {"007", 7},
        {"1e3", 1},
        {"0x1F", 0},
        {"- 1", 0},
        {"2147483647", int32Max},
        {"2147483648", 0},
        {"-2147483648", int32Min},
        {"-2147483649", 0},
        {"99999999999999999999", 0},
    };
    for (const auto& c : cases) {
        xmls::xInt member;
        member.setValue(c.text);
        EXPECT_EQ(member.getInt(), c.expected) << '"' << c.text << '"';
    }
}

// Each number is written as text and read back, so the round trip must hold at both int32 limits.
TEST(xInt, SetIntWritesPlainDecimal) {
    const struct {
        std::int32_t number;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-7, "-7"},
        {1234567, "1234567"},
        {int32Max, "2147483647"},
        {int32Min, "-2147483648"},
    };
    for (const auto& c : cases) {
        xmls::xInt member;
        member.setInt(c.number);
        EXPECT_EQ(member.getValue(), c.expected);
        EXPECT_EQ(member.getInt(), c.number);
    }
}

// A host may install a global locale that groups digits; preset files must not change with it.
class GroupingDigits : public std::numpunct<char> {
protected:
    // A comma separator every three digits; `do_grouping` returns "\3" for groups of three.
    char do_thousands_sep() const override { return ','; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(xInt, ConversionsIgnoreTheGlobalLocale) {
    // The grouping locale is made global, and the old one is kept to put back.
    const std::locale previous =
        std::locale::global(std::locale(std::locale::classic(), new GroupingDigits));

    xmls::xInt written;
    written.setInt(1234567);
    xmls::xInt grouped;
    grouped.setValue("1,234");
    const std::string writtenText = written.getValue();
    const std::int32_t groupedNumber = grouped.getInt();

    // The texts are captured first, so the global locale is restored before any check runs.
    std::locale::global(previous);
    EXPECT_EQ(writtenText, "1234567");
    // The comma must not be taken as a separator, so "1,234" stops at the comma and gives 1.
    EXPECT_EQ(groupedNumber, 1);
}

// Only an exact match of "true", ignoring case, is true. There is no trimming ("true " is false)
// and no numeric form ("1" is false).
TEST(xBool, GetBoolIsTrueOnlyForTrueInAnyLetterCase) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"true", true}, {"True", true},   {"TRUE", true},   {"tRuE", true},
        {"1", false},   {"yes", false},   {" true", false}, {"true ", false},
        {"", false},    {"false", false}, {"tru", false},   {"truee", false},
    };
    for (const auto& c : cases) {
        xmls::xBool member;
        member.setValue(c.text);
        EXPECT_EQ(member.getBool(), c.expected) << '"' << c.text << '"';
        // Reading the value must leave the stored text exactly as it was set.
        EXPECT_EQ(member.getValue(), c.text) << "reading must not change the text";
    }
}

} // namespace
