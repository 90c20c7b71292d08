// A preset file's path as the module preset choice and its latest-preset label show it, and
// the file title that every preset label shows.

#include "vorCommon/PresetLabels.h"

#include "platform/PathSeparator.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The separator of the other platform family, which is part of a name here.
constexpr char kForeignSeparator = kPathSeparator == '/' ? '\\' : '/';

// The separator is placed between parts, so an empty first part gives a leading separator and an
// empty last part a trailing one. With '/', {"", "tmp", "film.xml"} gives "/tmp/film.xml".
std::string path(std::initializer_list<std::string> parts, char separator = kPathSeparator) {
    std::string joined;
    for (const std::string& part : parts) {
        joined += (joined.empty() ? "" : std::string(1, separator)) + part;
    }
    return joined;
}

// Both folders end with a separator, so a relative path can be appended to them directly.
const std::string kBundle = path({"", "plugins", "Morvelane.ofx.bundle", ""});
const std::string kUser = path({"", "home", "me", "ZOV", "Morvelane", ""});

struct PresetPathCase {
    const char* what;
    std::string path;
    std::string choice;
    std::string label;
};

// The one title rule behind both the module texts and the preset choice labels.
TEST(PresetLabels, TheFileTitleDropsTheFolderAndTheXmlThatEndsTheName) {
    // The cases fix the rule: everything up to the last native separator is dropped, and ".xml" is
    // removed only where its first occurrence ends the name, in lower case only. A folder named
    // tmp.xml has no effect, and a trailing separator leaves nothing.
    const struct {
        std::string path;
        const char* title;
    } cases[] = {
        {path({"", "tmp", "film.xml"}), "film"},
        {"film.xml", "film"},
        {path({"", "tmp", "a.xml.xml"}), "a.xml.xml"},
        {path({"", "tmp", "film.xml.bak"}), "film.xml.bak"},
        {path({"", "tmp", "film.XML"}), "film.XML"},
        {path({"", "tmp", ".xml"}), ""},
        {path({"", "tmp.xml", "film"}), "film"},
        {path({"", "tmp", ""}), ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VOR::presetFileTitle(c.path), c.title) << c.path;
    }
}

TEST(PresetLabels, ChoiceValueAndLabelOfAPresetPath) {
    const std::string factory = kBundle + path({"Contents", "Resources", "presets", "film.xml"});
    const std::string user = kUser + path({"presets", "grainy.xml"});
    const std::string external = path({"", "tmp", "film.xml.xml"});
    const std::string foreign = path({"", "tmp", "looks", "film.xml"}, kForeignSeparator);
    const std::string noSeparator = "film.xml";
    const std::string notAtEnd = path({"", "tmp", "film.xml.bak"});
    // Files under the bundle or user folder choose their own path; anything else chooses "custom".
    // The prefixes are [ZOV], [User] and [Ext]. With '/' native, the foreign path keeps its
    // backslashes, and its whole text minus the four characters ".xml" is the title.
    const PresetPathCase cases[] = {
        {"factory preset", factory, factory, "[ZOV] film"},
        {"user preset", user, user, "[User] grainy"},
        {"extension not at the end of the first match", external, "custom", "[Ext] film.xml.xml"},
        {"other platform's separators only", foreign, "custom",
         "[Ext] " + foreign.substr(0, foreign.size() - 4)},
        {"bare file name", noSeparator, "custom", "[Ext] film"},
        {"extension inside the name", notAtEnd, "custom", "[Ext] film.xml.bak"},
    };
    for (const PresetPathCase& c : cases) {
        EXPECT_EQ(VOR::presetChoiceValue(c.path, kBundle, kUser), c.choice) << c.what;
        EXPECT_EQ(VOR::presetDisplayLabel(c.path, kBundle, kUser), c.label) << c.what;
    }
}

TEST(PresetLabels, AFactoryPresetInsideTheUserFolderIsStillAFactoryPreset) {
    // The path lies under both folders. The factory reading wins, in both the choice value and the
    // label.
    const std::string bundleInUser = kUser + path({"bundles", "Morvelane.ofx.bundle", ""});
    const std::string preset = bundleInUser + "film.xml";
    EXPECT_EQ(VOR::presetChoiceValue(preset, bundleInUser, kUser), preset);
    EXPECT_EQ(VOR::presetDisplayLabel(preset, bundleInUser, kUser), "[ZOV] film");
}

TEST(PresetLabels, AnEmptyFolderContainsNoPreset) {
    const std::string external = path({"", "tmp", "film.xml"});
    // An empty folder is a prefix of every path, yet it claims none of them, and the preset is
    // treated as external.
    EXPECT_EQ(VOR::presetChoiceValue(external, "", ""), "custom");
    EXPECT_EQ(VOR::presetDisplayLabel(external, "", ""), "[Ext] film");
}

} // namespace
