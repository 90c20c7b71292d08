/*
 * Checks the text that JsonWriter produces. Output uses two-space indentation, one element per
 * line, and commas between siblings but none after the last. An empty array stays on one line as
 * []. Quotes, backslashes, newlines and control characters are escaped, and the outermost value is
 * followed by a newline. Doubles that JSON cannot hold come out as null.
 */
#include "JsonWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace ofxhost::command {
namespace {

TEST(JsonWriter, NestsWithCommasAndEscapesText) {
    std::ostringstream text;
    JsonWriter json(text);
    json.beginObject();
    json.key("name");
    // The input holds a quoted word, a backslash, a newline and the control byte 0x01, and each
    // needs a different escape.
    json.value("say \"hi\"\\\n\x01");
    json.key("list");
    json.beginArray();
    json.value(1);
    json.value(0.1);
    json.value(true);
    json.null();
    json.endArray();
    json.key("empty");
    json.beginArray();
    json.endArray();
    json.endObject();
    EXPECT_EQ(text.str(), "{\n"
                          "  \"name\": \"say \\\"hi\\\"\\\\\\n\\u0001\",\n"
                          "  \"list\": [\n"
                          "    1,\n"
                          "    0.1,\n"
                          "    true,\n"
                          "    null\n"
                          "  ],\n"
                          "  \"empty\": []\n"
                          "}\n");
}

TEST(JsonWriter, WritesNumbersJsonCannotHoldAsNull) {
    std::ostringstream text;
    JsonWriter json(text);
    json.beginArray();
    json.value(std::nan(""));
    json.value(-INFINITY);
    // NaN and -infinity become null, but 1e300 is finite and is written in exponent form.
    json.value(1e300);
    json.endArray();
    EXPECT_EQ(text.str(), "[\n  null,\n  null,\n  1e+300\n]\n");
}

} // namespace
} // namespace ofxhost::command
