/*
 * Pins down the exact text `toXmlString` prints. The root is `SerializableClass` with `Type` and
 * `Version` attributes, and there is one element per line. Each nesting level is indented four
 * spaces, and the text ends with a newline. An object with no content prints as a single
 * self-closing line. Reserved characters become entities and white-space-only values become CDATA.
 * Collection items print as `Class` elements with no `Name`, and members registered twice under
 * one name print twice, in order.
 */
#include "SampleObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PrintedLayout, ObjectWithoutContentIsOneEmptyElementLine) {
    const xmls::Serializable empty;

    // A bare `Serializable` prints as one self-closing element, and even this text ends with a
    // newline.
    EXPECT_EQ(empty.toXmlString(), "<SerializableClass Type=\"Serializable\" Version=\"1\"/>\n");
}

TEST(PrintedLayout, LookIsIndentedByFourSpacesPerLevel) {
    sample::Look look;
    look.pluginName.setValue("Morvelane");
    look.versionMajor.setValue("1");
    look.versionMinor.setValue("0");
    look.halation.enabled.setValue("true");
    // Members that are not set print their defaults, such as "2.500000" and "false"; the seed set
    // through `setInt` prints as "-3".
    look.grain.seed.setInt(-3);

    EXPECT_EQ(look.toXmlString(), R"(<SerializableClass Type="Serializable" Version="1">
    <Member Name="pluginName">Morvelane</Member>
    <Member Name="pluginVersionMajor">1</Member>
    <Member Name="pluginVersionMinor">0</Member>
    <Member Name="colorEngineVersion">0</Member>
    <Class Name="global" Type="global" Version="1"/>
    <Class Name="halation" Type="halation" Version="1">
        <Member Name="halation_strength">2.500000</Member>
        <Member Name="halation_seed">0</Member>
        <Member Name="halation_enabled">true</Member>
    </Class>
    <Class Name="grain" Type="grain" Version="1">
        <Member Name="grain_strength">2.500000</Member>
        <Member Name="grain_seed">-3</Member>
        <Member Name="grain_enabled">false</Member>
    </Class>
</SerializableClass>
)");
}

TEST(PrintedLayout, EmptyValueIsAStartTagFollowedByItsEndTag) {
    sample::Look look;

    // The newline and indent around the element pin it to a line of its own, written with an
    // explicit end tag rather than as a self-closing element.
    EXPECT_NE(look.toXmlString().find("\n    <Member Name=\"pluginName\"></Member>\n"),
              std::string::npos);
}

TEST(PrintedLayout, ReservedCharactersAreWrittenAsEntities) {
    xmls::Serializable object;
    xmls::xString member;
    // The third argument becomes the member's text. Both the name attribute and the value are
    // escaped, quotes included in the attribute.
    object.registerMember("a\"b<c>", member, "x < y && z > w");

    EXPECT_EQ(object.toXmlString(), R"(<SerializableClass Type="Serializable" Version="1">
    <Member Name="a&quot;b&lt;c&gt;">x &lt; y &amp;&amp; z &gt; w</Member>
</SerializableClass>
)");
}

// The parser would drop text made only of white space; CDATA keeps it.
TEST(PrintedLayout, WhiteSpaceOnlyValueIsWrittenAsCData) {
    xmls::Serializable object;
    xmls::xString member;
    // Text made only of spaces and a tab; without CDATA it would not survive a read.
    object.registerMember("gap", member, " \t ");

    EXPECT_EQ(object.toXmlString(), "<SerializableClass Type=\"Serializable\" Version=\"1\">\n"
                                    "    <Member Name=\"gap\"><![CDATA[ \t ]]></Member>\n"
                                    "</SerializableClass>\n");
}

TEST(PrintedLayout, CollectionItemsAreClassElementsWithoutName) {
    sample::Stack stack;
    stack.title.setValue("stack");
    // `createItem` returns the new item, so its opacity can be set at once. The caller's `kept`
    // layer prints its default opacity of 1.
    stack.layers.createItem()->opacity.setValue("0.5");
    sample::Layer kept;
    stack.layers.addItem(kept);

    EXPECT_EQ(stack.toXmlString(), R"(<SerializableClass Type="Serializable" Version="1">
    <Member Name="title">stack</Member>
    <Collection Name="layers">
        <Class Type="layer" Version="1">
            <Member Name="opacity">0.5</Member>
        </Class>
        <Class Type="layer" Version="1">
            <Member Name="opacity">1</Member>
        </Class>
    </Collection>
</SerializableClass>
)");
}

// Two members under the same name are both written, in the order they were registered.
TEST(PrintedLayout, NameRegisteredTwiceIsWrittenTwice) {
    xmls::Serializable object;
    xmls::xString first;
    xmls::xString second;
    object.registerMember("twin", first, "a");
    object.registerMember("twin", second, "b");

    EXPECT_EQ(object.toXmlString(), R"(<SerializableClass Type="Serializable" Version="1">
    <Member Name="twin">a</Member>
    <Member Name="twin">b</Member>
</SerializableClass>
)");
}

} // namespace
