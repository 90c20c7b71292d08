// The whole-look preset object: its members, its text, and reading a file back into it.

#include "vorCommon/ModulePreset.h"
#include "vorCommon/PluginPreset.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

// A preset built with no arguments writes the four plugin members in a fixed order, each on its
// own line with four spaces of indentation, and a trailing newline after the closing tag; no Class
// element appears until a module preset is added.
TEST(PluginPreset, ANewPresetHoldsNoNameAndVersionsMinusOne) {
    const VOR::PluginPreset preset;
    EXPECT_EQ(preset.getPluginName(), "");
    EXPECT_EQ(preset.getVersionMajor(), -1);
    EXPECT_EQ(preset.getVersionMinor(), -1);
    EXPECT_EQ(preset.toXmlString(), "<SerializableClass Type=\"Serializable\" Version=\"1\">\n"
                                    "    <Member Name=\"pluginName\"></Member>\n"
                                    "    <Member Name=\"pluginVersionMajor\">-1</Member>\n"
                                    "    <Member Name=\"pluginVersionMinor\">-1</Member>\n"
                                    "    <Member Name=\"colorEngineVersion\">0</Member>\n"
                                    "</SerializableClass>\n");
}

TEST(PluginPreset, TheLookPresetIsWrittenAsAnEmptyClassAfterThePluginMembers) {
    VOR::PluginPreset preset;
    VOR::ModulePreset global("global");
    preset.setInfo("Morvelane", 1, 0, 0);
    // The module preset is kept by address, as the lookup in the next test shows, so the caller's
    // object must outlive the plugin preset.
    preset.addModulePreset(global);
    // A module preset with no members is written as one self-closing Class element, its name given
    // as both Name and Type.
    EXPECT_EQ(preset.toXmlString(), "<SerializableClass Type=\"Serializable\" Version=\"1\">\n"
                                    "    <Member Name=\"pluginName\">Morvelane</Member>\n"
                                    "    <Member Name=\"pluginVersionMajor\">1</Member>\n"
                                    "    <Member Name=\"pluginVersionMinor\">0</Member>\n"
                                    "    <Member Name=\"colorEngineVersion\">0</Member>\n"
                                    "    <Class Name=\"global\" Type=\"global\" Version=\"1\"/>\n"
                                    "</SerializableClass>\n");
}

TEST(PluginPreset, ReadingAFileReplacesThePluginMembersAndTheClassesItNames) {
    VOR::PluginPreset preset;
    VOR::ModulePreset grain("grain");
    VOR::ModulePreset halation("halation");
    preset.addModulePreset(grain);
    preset.addModulePreset(halation);

    // The text has members out of order, CRLF line ends, an entity, a leading space before the
    // major version, a Class whose Type differs from its Name, and a Class no module was added
    // under, and the read still succeeds.
    ASSERT_TRUE(xmls::Serializable::fromXmlString(
        "<SerializableClass Type=\"Serializable\" Version=\"1\">\r\n"
        "<Member Name=\"pluginVersionMinor\">3</Member>\r\n"
        "<Member Name=\"pluginName\">Other &amp; Co</Member>\r\n"
        "<Member Name=\"pluginVersionMajor\"> 2</Member>\r\n"
        "<Class Name=\"grain\" Type=\"halation\" Version=\"7\"/>\r\n"
        "<Class Name=\"unknown\" Type=\"unknown\" Version=\"1\"/>\r\n"
        "</SerializableClass>\r\n",
        &preset));

    EXPECT_EQ(preset.getPluginName(), "Other & Co");
    EXPECT_EQ(preset.getVersionMajor(), 2);
    EXPECT_EQ(preset.getVersionMinor(), 3);
    // The Class element is matched by its Name, "grain", and its Type and Version are then written
    // into that module object itself.
    EXPECT_EQ(grain.getClassName(), "halation") << "a file's Type replaces the class name";
    EXPECT_EQ(grain.getVersion(), "7");
    EXPECT_EQ(halation.getClassName(), "halation");
    EXPECT_EQ(preset.findModulePreset("grain"), &grain) << "found by the name it was added under";
    // The "unknown" Class in the text is not added as a module, and "global" was never added.
    EXPECT_EQ(preset.findModulePreset("global"), nullptr);
}

TEST(PluginPreset, VersionTextsThatAreNoNumbersThrowWhenAskedFor) {
    VOR::PluginPreset preset;
    // The read succeeds because version members are held as text; conversion happens only in the
    // getters, where "one" is no number at all and 4294967296 (2^32) does not fit in an int.
    ASSERT_TRUE(xmls::Serializable::fromXmlString(
        "<SerializableClass><Member Name=\"pluginVersionMajor\">one</Member>"
        "<Member Name=\"pluginVersionMinor\">4294967296</Member></SerializableClass>",
        &preset));
    EXPECT_THROW(preset.getVersionMajor(), std::invalid_argument);
    EXPECT_THROW(preset.getVersionMinor(), std::out_of_range);
}

} // namespace
