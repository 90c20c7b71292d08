/*
 * Checks how `fromXmlString` fills an object's registered members, child classes and collections
 * from a document. Elements are matched by their `Name` attribute in any order, and unknown or
 * unnamed elements are skipped. The last element of a repeated name wins, and `Type` and `Version`
 * attributes replace the object's own. Each object counts the members its own element set, afresh
 * on every read. Member text is the element's first child when that child is text, and only the
 * first top-level `SerializableClass` is read. A null target and a null child registration are
 * refused.
 */
#include "SampleObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A thin wrapper that reads into an object passed by reference instead of a pointer.
bool read(const std::string& xml, xmls::Serializable& object) {
    return xmls::Serializable::fromXmlString(xml, &object);
}

TEST(Reading, MembersMatchByNameInAnyOrderAndUnknownNamesAreIgnored) {
    sample::Look look;
    look.halation.strength.setValue("kept");

    // The document mixes real members with ones that must be skipped: an unknown member, a nested
    // class and an unknown class, an unregistered collection, and a `pluginName` in an element
    // that is not `Member`.
    ASSERT_TRUE(read(R"(<SerializableClass Type="Serializable" Version="1">
    <Class Name="halation" Type="halation" Version="1">
        <Member Name="halation_enabled">true</Member>
        <Member Name="halation_unknown">9</Member>
        <Class Name="nested" Type="nested" Version="1"/>
    </Class>
    <Member Name="pluginVersionMinor">0</Member>
    <Collection Name="unregistered"><Class Type="x" Version="1"/></Collection>
    <Class Name="unknownModule" Type="unknownModule" Version="1"/>
    <Other Name="pluginName">not a member</Other>
    <Member Name="pluginName">Morvelane</Member>
</SerializableClass>)",
                     look));

    EXPECT_EQ(look.pluginName.getValue(), "Morvelane");
    EXPECT_EQ(look.versionMinor.getValue(), "0");
    // Members absent from the file keep their defaults: "-1" here, and "kept" and "2.500000"
    // below.
    EXPECT_EQ(look.versionMajor.getValue(), "-1");
    EXPECT_TRUE(look.halation.enabled.getBool());
    EXPECT_EQ(look.halation.strength.getValue(), "kept");
    EXPECT_EQ(look.grain.strength.getValue(), "2.500000");
}

// Each object counts the members that its own element set, so a reader can tell a file that
// names a value from one that leaves every value at its default.
TEST(Reading, EachObjectCountsTheMembersItsElementSet) {
    sample::Look look;
    ASSERT_TRUE(read(R"(<SerializableClass>
    <Member Name="pluginName">Morvelane</Member>
    <Member Name="unknown">1</Member>
    <Class Name="halation" Type="halation" Version="1">
        <Member Name="halation_enabled">true</Member>
        <Member Name="halation_strength">1.0</Member>
        <Member Name="halation_unknown">9</Member>
    </Class>
    <Class Name="grain" Type="grain" Version="1"/>
</SerializableClass>)",
                     look));
    // The top level counts only `pluginName`, since the unknown name sets nothing. Halation counts
    // its two known members. Grain's empty element counts 0.
    EXPECT_EQ(look.countMembersRead(), 1u);
    EXPECT_EQ(look.halation.countMembersRead(), 2u);
    EXPECT_EQ(look.grain.countMembersRead(), 0u);

    // A later read counts afresh.
    ASSERT_TRUE(read(R"(<SerializableClass>
    <Class Name="grain" Type="grain" Version="1">
        <Member Name="grain_enabled"/>
    </Class>
</SerializableClass>)",
                     look));
    // In the second read, an empty `grain_enabled` element still counts as 1. The top level sets
    // nothing and drops to 0. Halation has no element this time, so it keeps its 2.
    EXPECT_EQ(look.countMembersRead(), 0u);
    EXPECT_EQ(look.halation.countMembersRead(), 2u) << "not read again";
    EXPECT_EQ(look.grain.countMembersRead(), 1u);
}

TEST(Reading, LaterElementOfTheSameNameWins) {
    sample::Look look;

    ASSERT_TRUE(read(R"(<SerializableClass>
    <Member Name="pluginName">first</Member>
    <Member Name="pluginName">second</Member>
</SerializableClass>)",
                     look));

    // Both elements set the member in turn, so the one later in the file is left.
    EXPECT_EQ(look.pluginName.getValue(), "second");
}

TEST(Reading, EveryEntryOfARepeatedNameGetsTheValue) {
    xmls::Serializable object;
    xmls::xString first;
    xmls::xString second;
    object.registerMember("twin", first, "a");
    object.registerMember("twin", second, "b");

    ASSERT_TRUE(
        read(R"(<SerializableClass><Member Name="twin">c</Member></SerializableClass>)", object));

    // Every entry registered under "twin" takes the text, not just the first.
    EXPECT_EQ(first.getValue(), "c");
    EXPECT_EQ(second.getValue(), "c");
}

TEST(Reading, TypeAndVersionAreReplacedByTheFilesTexts) {
    sample::Look look;

    // The empty `Version` on the child still replaces the default. The child is matched by its
    // `Name`, "halation", and its `Type` of "grain" only becomes its class name.
    ASSERT_TRUE(read(R"(<SerializableClass Type="Other" Version="7">
    <Class Name="halation" Type="grain" Version="">
        <Member Name="halation_seed">3</Member>
    </Class>
</SerializableClass>)",
                     look));

    EXPECT_EQ(look.getClassName(), "Other");
    EXPECT_EQ(look.getVersion(), "7");
    EXPECT_EQ(look.halation.getClassName(), "grain");
    EXPECT_EQ(look.halation.getVersion(), "");
    EXPECT_EQ(look.halation.seed.getInt(), 3);
}

TEST(Reading, MissingAttributesReplaceNothingAndNameNothing) {
    sample::Look look;

    // Elements without a `Name` match nothing: the orphan `Member`, and the `Class` that has only
    // a `Type`, whose `halation_seed` is never read. A named `Class` with no `Type` or `Version`
    // keeps its own.
    ASSERT_TRUE(read(R"(<SerializableClass>
    <Member>orphan</Member>
    <Class Type="grain">
        <Member Name="halation_seed">5</Member>
    </Class>
    <Class Name="grain">
        <Member Name="grain_seed">6</Member>
    </Class>
</SerializableClass>)",
                     look));

    EXPECT_EQ(look.getClassName(), "Serializable");
    EXPECT_EQ(look.getVersion(), "1");
    EXPECT_EQ(look.pluginName.getValue(), "");
    EXPECT_EQ(look.halation.seed.getInt(), 0);
    EXPECT_EQ(look.grain.getClassName(), "grain");
    EXPECT_EQ(look.grain.getVersion(), "1");
    EXPECT_EQ(look.grain.seed.getInt(), 6);
}

// The member's text is its first child when that child is text or CDATA, and "" otherwise. Text
// after a child element is dropped. Entity and character references are decoded, and the euro
// reference becomes its three UTF-8 bytes.
TEST(Reading, MemberTextIsItsFirstChildWhenThatIsText) {
    const struct {
        const char* element;
        const char* expected;
    } cases[] = {
        {R"(<Member Name="pluginName"/>)", ""},
        {R"(<Member Name="pluginName"></Member>)", ""},
        {R"(<Member Name="pluginName"><b/>after</Member>)", ""},
        {R"(<Member Name="pluginName">before<b/>after</Member>)", "before"},
        {R"(<Member Name="pluginName"><![CDATA[<raw> & text]]></Member>)", "<raw> & text"},
        {R"(<Member Name="pluginName">&#x41;&#66;&lt;&#x20AC;</Member>)", "AB<\xE2\x82\xAC"},
    };
    for (const auto& c : cases) {
        sample::Look look;
        // Preset so that an empty result proves the read replaced the value rather than leaving it
        // alone.
        look.pluginName.setValue("replaced");
        ASSERT_TRUE(
            read(std::string("<SerializableClass>") + c.element + "</SerializableClass>", look))
            << c.element;
        EXPECT_EQ(look.pluginName.getValue(), c.expected) << c.element;
    }
}

TEST(Reading, FirstTopLevelSerializableClassIsRead) {
    sample::Look look;

    // A leading comment and an `Other` root are skipped, and a second `SerializableClass` is never
    // read.
    ASSERT_TRUE(read(R"(<!-- exported -->
<Other><Member Name="pluginName">ignored</Member></Other>
<SerializableClass><Member Name="pluginName">first</Member></SerializableClass>
<SerializableClass><Member Name="pluginName">second</Member></SerializableClass>
)",
                     look));

    EXPECT_EQ(look.pluginName.getValue(), "first");
}

// Each `Class` element in the collection adds one new item with its own version; a `Member`
// directly inside the collection adds nothing.
TEST(Reading, CollectionGetsOneNewItemPerClassElement) {
    sample::Stack stack;

    ASSERT_TRUE(read(R"(<SerializableClass>
    <Collection Name="layers">
        <Class Type="layer" Version="2"><Member Name="opacity">0.1</Member></Class>
        <Member Name="opacity">not an item</Member>
        <Class Type="layer" Version="1"/>
    </Collection>
</SerializableClass>)",
                     stack));

    ASSERT_EQ(stack.layers.getItems().size(), 2u);
    // Items are cast down to `sample::Layer` to reach `opacity`.
    const auto* first = static_cast<sample::Layer*>(stack.layers.getItems()[0]);
    const auto* second = static_cast<sample::Layer*>(stack.layers.getItems()[1]);
    EXPECT_EQ(first->opacity.getValue(), "0.1");
    EXPECT_EQ(first->getVersion(), "2");
    // The second item's element sets no members, so its opacity keeps the default of "1".
    EXPECT_EQ(second->opacity.getValue(), "1");
}

TEST(Reading, NullObjectIsRefused) {
    // A null target makes the read return false.
    EXPECT_FALSE(xmls::Serializable::fromXmlString("<SerializableClass/>", nullptr));
}

TEST(Registering, NullChildIsRefused) {
    xmls::Serializable object;

    // The null child throws `std::invalid_argument`, and the object still prints as empty
    // afterwards.
    EXPECT_THROW(object.registerClass("child", nullptr), std::invalid_argument);
    EXPECT_EQ(object.toXmlString(), "<SerializableClass Type=\"Serializable\" Version=\"1\"/>\n");
}

TEST(Registering, InitialTextReplacesTheMembersValue) {
    xmls::Serializable object;
    xmls::xString member;
    member.setValue("before");

    // The initial text passed at registration overwrites whatever value the member already held.
    object.registerMember("name", member, "initial");

    EXPECT_EQ(member.getValue(), "initial");
}

} // namespace
