/*
 * Checks that `fromXmlString` refuses malformed text and leaves the target object exactly as it
 * was. The malformed text comes from fixture files and from inline tables: truncated and misnamed
 * roots, invalid UTF-8, and character references that name no character.
 * `expectRefusedAndUnchanged` compares the object's printed form before and after each refused
 * read. A few inputs must still be accepted: references inside comments and CDATA, the highest
 * valid references, and files with a byte-order mark or Windows line ends.
 */
#include "FileText.h"
#include "SampleObjects.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Uses `EXPECT` rather than `ASSERT` because Google Test's `ASSERT` macros can only be used in
// functions that return void.
std::string readFixture(const std::string& name) {
    const std::filesystem::path path = std::filesystem::path(XMLS_FIXTURES_DIR) / name;
    EXPECT_TRUE(std::filesystem::is_regular_file(path)) << name;
    return readFile(path);
}

// Places the value as the text of the `pluginName` member, so byte and reference cases reach the
// member-text decoding.
std::string withPluginName(const std::string& value) {
    return "<SerializableClass><Member Name=\"pluginName\">" + value +
           "</Member></SerializableClass>";
}

// A refused text leaves every value, the class name and the version as they were.
void expectRefusedAndUnchanged(const std::string& xml, const std::string& what) {
    // A non-empty value is set first, so a read that cleared or overwrote it would show in the
    // printed text.
    sample::Look look;
    look.pluginName.setValue("before");
    const std::string before = look.toXmlString();

    EXPECT_FALSE(xmls::Serializable::fromXmlString(xml, &look)) << what;
    // The whole printed form is compared, so any changed value, type or version fails the check.
    EXPECT_EQ(look.toXmlString(), before) << what;
}

TEST(MalformedInput, FixturesAreRefused) {
    const char* fixtures[] = {
        "truncated.xml",
        "wrongRoot.xml",
        "tooDeep.xml",
        "oversizedCharacterReference.xml",
        "wrappingCharacterReference.xml",
        "nulCharacterReference.xml",
        "surrogateCharacterReference.xml",
        "invalidUtf8.xml",
        "utf16.xml",
    };
    // Each fixture's file name doubles as its failure label.
    for (const char* fixture : fixtures) {
        expectRefusedAndUnchanged(readFixture(fixture), fixture);
    }
}

TEST(MalformedInput, TextThatIsNoDocumentIsRefused) {
    const struct {
        std::string xml;
        const char* what;
    } cases[] = {
        {"", "empty text"},
        {" \r\n\t", "white space only"},
        {"<!-- only a comment -->", "no element"},
        {"<SerializableClass>", "root never closed"},
        {"<SerializableClass></Member>", "mismatched end tag"},
        {"<SerializableClass Type=\"a></SerializableClass>", "unterminated attribute"},
        {"<SerializableClass/><", "dangling start of a tag"},
        {"<serializableclass/>", "root name in the wrong letter case"},
        {std::string("<SerializableClass/>\0<x", 23), "NUL byte after the root"},
    };
    for (const auto& c : cases) {
        expectRefusedAndUnchanged(c.xml, c.what);
    }
}

TEST(MalformedInput, InvalidUtf8IsRefused) {
    const struct {
        const char* bytes;
        const char* what;
    } cases[] = {
        {"\x80", "lone continuation byte"},
        {"\xC3", "sequence cut short by the end tag"},
        {"\xC0\xAF", "overlong two-byte form of '/'"},
        {"\xE0\x80\xAF", "overlong three-byte form"},
        {"\xED\xA0\x80", "encoded UTF-16 surrogate"},
        {"\xF4\x90\x80\x80", "code point above U+10FFFF"},
        {"\xF8\x88\x80\x80\x80", "five-byte form"},
        {"\xFE", "byte that never occurs in UTF-8"},
    };
    for (const auto& c : cases) {
        expectRefusedAndUnchanged(withPluginName(c.bytes), c.what);
    }
}

TEST(MalformedInput, CharacterReferencesThatNameNoCharacterAreRefused) {
    const struct {
        const char* reference;
        const char* what;
    } cases[] = {
        {"&#x8888888888;", "far beyond U+10FFFF"},
        {"&#x100000041;", "wraps around 32 bits to 'A'"},
        {"&#99999999999999999999;", "decimal beyond 64 bits"},
        {"&#x110000;", "one above U+10FFFF"},
        {"&#1114112;", "one above U+10FFFF in decimal"},
        {"&#0;", "NUL"},
        {"&#xDFFF;", "UTF-16 surrogate"},
        {"&#x;", "no digits"},
        {"&#;", "no digits in decimal"},
        {"&#X41;", "upper-case X"},
        {"&#x41", "no semicolon"},
        {"&#65a;", "letter in a decimal reference"},
    };
    for (const auto& c : cases) {
        expectRefusedAndUnchanged(withPluginName(c.reference), c.what);
        // Each reference is also tried inside an attribute value, where the same rules must apply.
        expectRefusedAndUnchanged("<SerializableClass Type=\"" + std::string(c.reference) + "\"/>",
                                  std::string(c.what) + " in an attribute");
    }
}

// References are not expanded in comments or CDATA, so even an out-of-range one is read as plain
// text there.
TEST(MalformedInput, ReferenceTextInCommentsAndCDataIsLiteral) {
    sample::Look look;

    ASSERT_TRUE(xmls::Serializable::fromXmlString(
        "<SerializableClass><!-- &#x8888888888; --><Member Name=\"pluginName\">"
        "<![CDATA[&#x8888888888;]]></Member></SerializableClass>",
        &look));

    EXPECT_EQ(look.pluginName.getValue(), "&#x8888888888;");
}

TEST(MalformedInput, HighestCharacterReferencesAreRead) {
    sample::Look look;

    // U+10FFFF is the highest valid code point. The expected bytes are the three references
    // encoded as UTF-8, the last being a tab.
    ASSERT_TRUE(xmls::Serializable::fromXmlString(withPluginName("&#x10FFFF;&#xFFFD;&#9;"), &look));

    EXPECT_EQ(look.pluginName.getValue(), "\xF4\x8F\xBF\xBF\xEF\xBF\xBD\t");
}

// A byte-order mark and CR LF line ends must give the same values as plain text.
TEST(AcceptedInput, ByteOrderMarkAndWindowsLineEndsReadLikePlainText) {
    const char* fixtures[] = {"withByteOrderMark.xml", "windowsLineEnds.xml"};
    for (const char* fixture : fixtures) {
        sample::Look look;
        ASSERT_TRUE(xmls::Serializable::fromXmlString(readFixture(fixture), &look)) << fixture;
        EXPECT_EQ(look.pluginName.getValue(), "Morvelane") << fixture;
        EXPECT_EQ(look.versionMajor.getValue(), "1") << fixture;
        EXPECT_TRUE(look.halation.enabled.getBool()) << fixture;
    }
}

} // namespace
