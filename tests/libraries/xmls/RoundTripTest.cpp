#include "SampleObjects.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RoundTrip, EveryValueComesBack) {
    const std::string values[] = {
        "",
        " ",
        "\t\n",
        " padded ",
        "x < y && z > w \"quoted\" 'single'",
        "]]>",
        "&#x41; stays literal",
        "line one\nline two",
        "\xC3\xBCnic\xC3\xB8"
        "de \xE2\x82\xAC \xF0\x9F\x8E\x9E",
        "12abc",
    };
    for (const std::string& value : values) {
        sample::Look written;
        written.pluginName.setValue(value);
        written.grain.strength.setValue(value);

        sample::Look read;
        ASSERT_TRUE(xmls::Serializable::fromXmlString(written.toXmlString(), &read)) << value;
        EXPECT_EQ(read.pluginName.getValue(), value);
        EXPECT_EQ(read.grain.strength.getValue(), value);
    }
}

TEST(RoundTrip, LookComesBackWhole) {
    sample::Look written;
    written.pluginName.setValue("Morvelane");
    written.versionMajor.setValue("1");
    written.versionMinor.setValue("0");
    written.colorEngineVersion.setInt(0);
    written.halation.strength.setValue("0.800000");
    written.halation.enabled.setValue("true");
    written.grain.seed.setInt(42);

    sample::Look read;
    ASSERT_TRUE(xmls::Serializable::fromXmlString(written.toXmlString(), &read));

    EXPECT_EQ(read.toXmlString(), written.toXmlString());
    EXPECT_TRUE(read.halation.enabled.getBool());
    EXPECT_EQ(read.grain.seed.getInt(), 42);
}

TEST(RoundTrip, CollectionItemsComeBackInOrder) {
    sample::Stack written;
    written.layers.createItem()->opacity.setValue("0.25");
    written.layers.createItem()->opacity.setValue("0.75");

    sample::Stack read;
    ASSERT_TRUE(xmls::Serializable::fromXmlString(written.toXmlString(), &read));

    ASSERT_EQ(read.layers.getItems().size(), 2u);
    EXPECT_EQ(static_cast<sample::Layer*>(read.layers.getItems()[0])->opacity.getValue(), "0.25");
    EXPECT_EQ(static_cast<sample::Layer*>(read.layers.getItems()[1])->opacity.getValue(), "0.75");
}

} // namespace
