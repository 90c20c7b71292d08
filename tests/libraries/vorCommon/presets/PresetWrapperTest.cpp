// A preset file as an instance knows it: its display label and the header check.

#include "TemporaryFolder.h"
#include "vorCommon/PresetHeader.h"
#include "vorCommon/PresetWrapper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

namespace {

using VOR::PresetKind;
using VOR::PresetWrapper;

// Wraps the given members in a SerializableClass root with Type and Version attributes; every file
// and text below is built from it.
std::string header(const std::string& members) {
    return "<SerializableClass Type=\"Serializable\" Version=\"1\">\n" + members +
           "</SerializableClass>\n";
}

// One Member element: the Name attribute holds the name and the element's text holds the value,
// indented and followed by a line break.
std::string member(const std::string& name, const std::string& text) {
    return "    <Member Name=\"" + name + "\">" + text + "</Member>\n";
}

// The three members a header must have: a non-empty plugin name and both version numbers. The
// cases below add to them or leave one out.
const std::string kGoodMembers = member("pluginName", "Morvelane") +
                                 member("pluginVersionMajor", "1") +
                                 member("pluginVersionMinor", "0");

// The label is a tag for the kind followed by the file name. Only a final lowercase ".xml" is
// dropped, so "a.xml.xml" keeps one and "look.XML" keeps all of it. A bare ".xml" leaves an empty
// name, and a kind outside the enum, such as 7, gets the external tag.
TEST(PresetWrapper, TheLabelIsTheKindsTagAndTheFileNameWithoutItsFinalXml) {
    struct Case {
        std::string path;
        PresetKind kind;
        const char* label;
    };
    const Case cases[] = {
        {"/bundle/Contents/Resources/presets/Film.xml", PresetKind::factory, "[ZOV] Film"},
        {"/user/presets/Warm look.xml", PresetKind::user, "[USER] Warm look"},
        {"/elsewhere/a.xml.xml", PresetKind::external, "[EXT] a.xml.xml"},
        {"/elsewhere/.xml", PresetKind::external, "[EXT] "},
        {"/elsewhere/look.XML", PresetKind::external, "[EXT] look.XML"},
        {"look.xml", PresetKind::user, "[USER] look"},
        {"/elsewhere/look.xml", static_cast<PresetKind>(7), "[EXT] look"},
    };
    TemporaryFolder folder;
    const std::string file = folder / "any.xml";
    // One readable file lets every wrapper be built; each case then replaces the path, so
    // makeLabel works from the path field as it stands when called.
    std::ofstream(file) << header(kGoodMembers);
    for (const Case& item : cases) {
        PresetWrapper wrapper(file, item.kind);
        wrapper.path = item.path;
        EXPECT_EQ(wrapper.makeLabel(), item.label) << item.path;
    }
}

// Construction reads the file: the label comes from its name, "Warm look.xml" giving "[USER] Warm
// look", and the plugin name and versions come from its header.
TEST(PresetWrapper, AWrapperHoldsThePathKindLabelAndHeaderOfItsFile) {
    TemporaryFolder folder;
    const std::string path = folder / "Warm look.xml";
    std::ofstream(path) << header(kGoodMembers);

    const PresetWrapper wrapper(path, PresetKind::user);
    EXPECT_EQ(wrapper.path, path);
    EXPECT_EQ(wrapper.kind, PresetKind::user);
    EXPECT_EQ(wrapper.label, "[USER] Warm look");
    EXPECT_EQ(wrapper.pluginName, "Morvelane");
    EXPECT_EQ(wrapper.versionMajor, 1);
    EXPECT_EQ(wrapper.versionMinor, 0);
}

// A missing file makes the constructor throw a std::runtime_error whose message adds the reason
// after "Could not load XML file".
TEST(PresetWrapper, AFileThatCannotBeReadGetsNoWrapper) {
    TemporaryFolder folder;
    try {
        PresetWrapper(folder / "missing.xml", PresetKind::external);
        ADD_FAILURE() << "a wrapper was made";
    } catch (const std::runtime_error& failure) {
        EXPECT_STREQ(failure.what(), "Could not load XML file: No such file or directory");
    }
}

// One accepted header: what names the case in failure output, text is the whole document, and
// name, major and minor are the values it must yield.
struct HeaderCase {
    const char* what;
    std::string text;
    const char* name;
    int major;
    int minor;
};

// Any plugin name is accepted, and a repeated member keeps its last value. Versions read like
// std::stoi, so " 2beta" gives 2 and "+1" gives 1. Unnamed or unknown members and CR LF line ends
// are ignored, and a byte-order mark and nodes before the root are skipped.
TEST(PresetHeader, HeadersThatNameAPluginAndBothVersionsAreRead) {
    const HeaderCase cases[] = {
        {"the export's own", header(kGoodMembers), "Morvelane", 1, 0},
        {"another product, refused only when loaded",
         header(member("pluginName", "Other") + member("pluginVersionMajor", "3") +
                member("pluginVersionMinor", "2")),
         "Other", 3, 2},
        {"a later member overrides an earlier one",
         header(kGoodMembers + member("pluginVersionMinor", "4")), "Morvelane", 1, 4},
        {"text after the digits",
         header(member("pluginName", "M") + member("pluginVersionMajor", " 2beta") +
                member("pluginVersionMinor", "+1")),
         "M", 2, 1},
        {"CR LF line ends and members in any order",
         "<SerializableClass>\r\n<Member Name=\"pluginVersionMinor\">0</Member>\r\n"
         "<Member Name=\"colorEngineVersion\">0</Member>\r\n<Member>no name</Member>\r\n"
         "<Member Name=\"pluginVersionMajor\">1</Member>\r\n"
         "<Member Name=\"pluginName\">Morvelane</Member>\r\n</SerializableClass>\r\n",
         "Morvelane", 1, 0},
        {"a byte-order mark and other top-level nodes first",
         "\xEF\xBB\xBF<?xml version=\"1.0\"?><!-- c --><Other/>" + header(kGoodMembers),
         "Morvelane", 1, 0},
    };
    for (const HeaderCase& item : cases) {
        const VOR::PresetHeader read = VOR::readPresetHeader(item.text);
        EXPECT_EQ(read.pluginName, item.name) << item.what;
        EXPECT_EQ(read.versionMajor, item.major) << item.what;
        EXPECT_EQ(read.versionMinor, item.minor) << item.what;
    }
}

// Text that does not parse gives the bare "Could not load XML file". A root other than
// SerializableClass, nested members, an empty name, a missing minor version or a negative major
// version give "Missing critical information in the XML".
TEST(PresetHeader, IncompleteOrBrokenHeadersAreRefusedWithTheirMessage) {
    const std::pair<std::string, const char*> cases[] = {
        {"", "Could not load XML file"},
        {"<SerializableClass>", "Could not load XML file"},
        {"not xml at all", "Could not load XML file"},
        {"<Other>" + kGoodMembers + "</Other>", "Missing critical information in the XML"},
        {header(""), "Missing critical information in the XML"},
        {header("    <Class Name=\"global\">" + kGoodMembers + "</Class>\n"),
         "Missing critical information in the XML"},
        {header(member("pluginName", "") + member("pluginVersionMajor", "1") +
                member("pluginVersionMinor", "0")),
         "Missing critical information in the XML"},
        {header(member("pluginName", "Morvelane") + member("pluginVersionMajor", "1")),
         "Missing critical information in the XML"},
        {header(member("pluginName", "Morvelane") + member("pluginVersionMajor", "-1") +
                member("pluginVersionMinor", "0")),
         "Missing critical information in the XML"},
        {header(member("pluginName", "Morvelane") + member("pluginVersionMajor", "x") +
                member("pluginVersionMinor", "0")),
         "invalid stoi argument"},
        {header(member("pluginName", "Morvelane") + member("pluginVersionMajor", "1") +
                member("pluginVersionMinor", "99999999999")),
         "stoi argument out of range"},
    };
    // Failures are caught as std::exception because a version that is not a number, or one past
    // 2147483647 such as 99999999999, ends in std::stoi's invalid_argument or out_of_range, and
    // neither is a runtime_error.
    for (const auto& [text, message] : cases) {
        try {
            VOR::readPresetHeader(text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::exception& failure) {
            EXPECT_STREQ(failure.what(), message) << text;
        }
    }
}

} // namespace
