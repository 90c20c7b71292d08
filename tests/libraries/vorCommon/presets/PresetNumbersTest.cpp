// The number texts of preset files: the double form, the float a member stands for, the
// version numbers, and that no process locale changes any of them.

#include "vorCommon/PresetNumbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

using VOR::presetDoubleText;
using VOR::presetFloatValue;
using VOR::presetIntegerValue;
using VOR::presetSwitchValue;
using VOR::presetVersionNumber;

// Six decimals with rounding: 0.0000004 gives 0.000000 and 0.0000006 gives 0.000001. The sign is
// kept, and 123456.5 is written with no exponent.
TEST(PresetNumbers, DoublesAreWrittenInFixedNotationWithSixDecimals) {
    const std::pair<double, const char*> cases[] = {
        {1.2, "1.200000"},       {-0.5, "-0.500000"},         {0.165, "0.165000"},
        {0.0, "0.000000"},       {2.0, "2.000000"},           {0.0000004, "0.000000"},
        {0.0000006, "0.000001"}, {123456.5, "123456.500000"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(presetDoubleText(value), text) << value;
    }
}

// Lenient at the edges: empty text stands for 0, leading whitespace and a plus sign are accepted,
// text after the number is ignored ("1.5abc" gives 1.5), and exponents are read.
TEST(PresetNumbers, AMemberStandsForTheFloatNearestItsNumber) {
    const std::pair<const char*, float> cases[] = {
        {"0.165000", 0.165f},
        {"", 0.0f},
        {"  2.5", 2.5f},
        {"+2.5", 2.5f},
        {"-0.5", -0.5f},
        {"1.5abc", 1.5f},
        {"3e2", 300.0f},
        {"\t-1.25\n", -1.25f},
        {"3.4028234e38", 3.4028234e38f},
    };
    for (const auto& [text, expected] : cases) {
        const std::optional<float> value = presetFloatValue(text);
        ASSERT_TRUE(value.has_value()) << "'" << text << "'";
        EXPECT_EQ(*value, expected) << "'" << text << "'";
    }
}

// Refused: texts with no number, nan and inf in any spelling, magnitudes beyond float range such
// as 3.5e38 or 1e309, and 1e-50, which is too small for a float.
TEST(PresetNumbers, AMemberThatNamesNoFiniteFloatStandsForNothing) {
    for (const char* text : {"abc", " ", "+", "+-1", "-", ".", "e5", "nan", "-nan", "NaN", "inf",
                             "-inf", "infinity", "1e309", "3.5e38", "-3.5e38", "1e-50"}) {
        EXPECT_FALSE(presetFloatValue(text).has_value()) << "'" << text << "'";
    }
}

TEST(PresetNumbers, AnIntegerMemberIsAWhole32BitNumber) {
    // Stricter than the float reader: surrounding whitespace is allowed, but a fraction, exponent,
    // hex prefix, trailing text, empty text, or anything outside int32 such as 2147483648 is
    // refused. -2147483647 - 1 spells the minimum without a literal that overflows int before
    // negation.
    const std::pair<const char*, int> cases[] = {
        {"0", 0},
        {"7", 7},
        {"-7", -7},
        {"+3", 3},
        {" \n  12\n    ", 12},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"007", 7},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(presetIntegerValue(text), std::optional<std::int32_t>(expected))
            << "'" << text << "'";
    }
    for (const char* text :
         {"", " ", "3.5", "12abc", "1e3", "0x10", "abc", "+", "-", "+-1", "1 2", "2147483648",
          "-2147483649", "99999999999999999999", "-99999999999999999999", "nan", "inf"}) {
        EXPECT_FALSE(presetIntegerValue(text).has_value()) << "'" << text << "'";
    }
}

// The whole word must match, ignoring letter case. Surrounding spaces, digits, other words and the
// escaped non-ASCII text are refused.
TEST(PresetNumbers, ASwitchMemberIsTrueOrFalseInAnyLetterCase) {
    for (const char* text : {"true", "True", "TRUE", "tRuE"}) {
        EXPECT_EQ(presetSwitchValue(text), std::optional<bool>(true)) << text;
    }
    for (const char* text : {"false", "False", "FALSE"}) {
        EXPECT_EQ(presetSwitchValue(text), std::optional<bool>(false)) << text;
    }
    for (const char* text :
         {"", "yes", "no", "1", "0", "2", " true", "true ", "truex", "on", "\xc3\x9frue"}) {
        EXPECT_FALSE(presetSwitchValue(text).has_value()) << "'" << text << "'";
    }
}

// Unlike an integer member, a version stops at the first non-digit, so " 12abc" gives 12.
TEST(PresetNumbers, VersionsReadLikeStoi) {
    const std::pair<const char*, int> cases[] = {
        {"1", 1}, {" 12abc", 12}, {"-7", -7}, {"+3", 3}, {"0", 0}, {"2147483647", 2147483647},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(presetVersionNumber(text), expected) << "'" << text << "'";
    }
}

TEST(PresetNumbers, AVersionWithoutDigitsOrBeyond32BitsThrowsWithTheConversionTexts) {
    // ADD_FAILURE is reached only when no exception is thrown. The catch then pins the exact
    // what() text.
    for (const char* text : {"", "x", " ", "+-1", "v1"}) {
        try {
            presetVersionNumber(text);
            ADD_FAILURE() << "'" << text << "' converted";
        } catch (const std::invalid_argument& failure) {
            EXPECT_STREQ(failure.what(), "invalid stoi argument");
        }
    }
    for (const char* text : {"2147483648", "-2147483649", "99999999999"}) {
        try {
            presetVersionNumber(text);
            ADD_FAILURE() << "'" << text << "' converted";
        } catch (const std::out_of_range& failure) {
            EXPECT_STREQ(failure.what(), "stoi argument out of range");
        }
    }
}

// Hosts may run with a locale that writes a decimal comma; the files must not follow it.
TEST(PresetNumbers, TheProcessLocaleChangesNoText) {
    // The locale name is copied into a string, because the pointer setlocale returns may be
    // overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Tries two locales that write a decimal comma. If neither is installed, the test is skipped
    // rather than passing without testing anything.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    EXPECT_EQ(presetDoubleText(1.2), "1.200000");
    EXPECT_EQ(presetFloatValue("1.5"), std::optional<float>(1.5f));
    // Restoring the saved locale keeps later tests in the same process from running with a decimal
    // comma.
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
