// Texts shown to the user that no host-level test reaches.

#include "vorCommon/PresetMessages.h"

#include <gtest/gtest.h>

namespace {

TEST(PresetMessages, StripQuotesRemovesEverySingleAndDoubleQuote) {
    // Only ASCII single and double quotes go. The space before the removed pair stays, and
    // backticks and the escaped byte sequences come back unchanged.
    EXPECT_EQ(VOR::stripQuotes("it's \"quoted\" ''"), "its quoted ");
    EXPECT_EQ(VOR::stripQuotes("no quotes: `back` \xE2\x80\x9C"
                               "curly\xE2\x80\x9D"),
              "no quotes: `back` \xE2\x80\x9C"
              "curly\xE2\x80\x9D");
    EXPECT_EQ(VOR::stripQuotes(""), "");
}

TEST(PresetMessages, TheOlderVersionWarningEndsWithThePresetConverterAddress) {
    // Two versions are passed, but only the closing advice and the ending of the text are checked,
    // not the numbers.
    const std::string warning = VOR::olderMinorVersionMessage("Morvelane", {1, 0}, {1, 2});
    const std::string end = "/preset-converter";
    ASSERT_GT(warning.size(), end.size());
    EXPECT_EQ(warning.substr(warning.size() - end.size()), end);
    EXPECT_NE(
        warning.find("\n\nWe advise you to convert the preset using the Preset Converter on: "),
        std::string::npos);
}

} // namespace
