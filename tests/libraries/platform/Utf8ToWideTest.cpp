/*
 * Checks utf8ToWide, which turns UTF-8 bytes into UTF-16 code units. Code points above the basic
 * plane become surrogate pairs, an embedded NUL is kept, and ill-formed input is replaced, not
 * rejected.
 */
#include "platform/TextConversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// expected is UTF-16, so each four-byte case holds two code units while the three-byte cases hold
// one.
struct ConversionCase {
    const char* label;
    std::string utf8;
    std::u16string expected;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.label;
}

class Utf8ToWideTest : public ::testing::TestWithParam<ConversionCase> {};

// truncatedBeforeNewSequence shows that a cut-off sequence yields one U+FFFD, and the lead byte
// that follows starts a fresh, valid sequence. Overlong and surrogate encodings have no valid
// prefix, so they yield one U+FFFD per byte.
TEST_P(Utf8ToWideTest, Converts) {
    EXPECT_EQ(utf8ToWide(GetParam().utf8), GetParam().expected);
}

// Ill-formed input: each maximal ill-formed part becomes one U+FFFD and conversion goes on.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToWideTest,
    ::testing::Values(
        ConversionCase{"empty", "", u""},
        ConversionCase{"ascii", "C:\\Users\\a b\\ZOV\\", u"C:\\Users\\a b\\ZOV\\"},
        ConversionCase{"twoBytes", "caf\xc3\xa9", u"caf\u00e9"},
        ConversionCase{"threeBytes", "\xe2\x82\xac 5", u"\u20ac 5"},
        ConversionCase{"lastOfBasicPlane", "\xef\xbf\xbf", u"\uffff"},
        ConversionCase{"fourBytesAsSurrogatePair", "\xf0\x9f\x98\x80", u"\U0001F600"},
        ConversionCase{"highestCodePoint", "\xf4\x8f\xbf\xbf", u"\U0010FFFF"},
        ConversionCase{"embeddedNul", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
        ConversionCase{"loneContinuationByte",
                       "a\x80"
                       "b",
                       u"a\ufffd"
                       "b"},
        ConversionCase{"invalidByte", "\xff", u"\ufffd"},
        ConversionCase{"overlongTwoBytes", "\xc0\xaf", u"\ufffd\ufffd"},
        ConversionCase{"overlongThreeBytes", "\xe0\x80\xaf", u"\ufffd\ufffd\ufffd"},
        ConversionCase{"encodedSurrogate", "\xed\xa0\x80", u"\ufffd\ufffd\ufffd"},
        ConversionCase{"aboveHighestCodePoint", "\xf4\x90\x80\x80", u"\ufffd\ufffd\ufffd\ufffd"},
        ConversionCase{"truncatedAtEnd", "ab\xe2\x82", u"ab\ufffd"},
        ConversionCase{"truncatedBeforeAscii",
                       "\xf0\x9f\x98"
                       "x",
                       u"\ufffd"
                       "x"},
        ConversionCase{"truncatedBeforeNewSequence", "\xe2\xc3\xa9", u"\ufffd\u00e9"}),
    [](const ::testing::TestParamInfo<ConversionCase>& info) { return info.param.label; });

} // namespace
