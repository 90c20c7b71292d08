/*
 * Checks parseParamText, which turns command-line text into a ParamValue for one parameter or
 * throws InvalidValue. The fixture defines one parameter of each kind on a descriptor, and a table
 * pairs each text with either its expected value or a refusal. Choice parameters take a label or
 * an index and give the index. String choices take an enum value or its label and give the value.
 * The error for an unknown choice lists the options.
 */
#include "ParamText.h"

#include "ofxhost/EffectObject.h"
#include "ofxhost/Errors.h"

#include <gtest/gtest.h>

#include <optional>

namespace ofxhost::command {
namespace {

// A descriptor with one parameter of each kind the command line sets.
class ParamTextTest : public ::testing::Test {
protected:
    // A context descriptor is enough here, because parsing only reads the parameter definitions.
    ParamTextTest() : effect_(EffectRole::ContextDescriptor, "test descriptor") {
        define(ParamType::Integer, "count");
        define(ParamType::Double, "gain");
        define(ParamType::Boolean, "enabled");
        define(ParamType::Choice, "mode")
            .properties()
            .setStrings(kOfxParamPropChoiceOption, {"First", "Second", "Third"});
        // The enum values and labels pair by position, so "Warm" is the label of "warm".
        Param& look = define(ParamType::StrChoice, "look");
        look.properties().setStrings(kOfxParamPropChoiceEnum, {"neutral", "warm"});
        look.properties().setStrings(kOfxParamPropChoiceOption, {"Neutral", "Warm"});
        define(ParamType::String, "note");
        define(ParamType::RGB, "tint");
        define(ParamType::Integer2D, "size");
        define(ParamType::Group, "settings");
    }

    Param& define(ParamType type, const std::string& name) {
        return effect_.params().define(type, name);
    }

    // Dereferences the lookup result, so only names defined in the constructor may be passed.
    const Param& param(const std::string& name) { return *effect_.params().find(name); }

    EffectObject effect_;
};

struct TextCase {
    const char* param;
    const char* text;
    std::optional<ParamValue> expected; // none: refused
};

TEST_F(ParamTextTest, ReadsEachKindAndRefusesWhatDoesNotFit) {
    // Integers must be whole and fit an int, though surrounding spaces are allowed. Doubles must
    // use up the whole text and be a number. Booleans accept words or 1/0. Choice gives the index,
    // whether from "Third" or from "1". Tuples need exactly as many components as the type, whole
    // ones for integer types. A group holds no value.
    const TextCase cases[] = {
        {"count", "7", ParamValue(7)},
        {"count", " -2 ", ParamValue(-2)},
        {"count", "7.5", std::nullopt},
        {"count", "99999999999", std::nullopt},
        {"gain", "0.25", ParamValue(0.25)},
        {"gain", "-1e-3", ParamValue(-1e-3)},
        {"gain", "abc", std::nullopt},
        {"gain", "", std::nullopt},
        {"gain", "nan", std::nullopt},
        {"gain", "2x", std::nullopt},
        {"enabled", "true", ParamValue(true)},
        {"enabled", "OFF", ParamValue(false)},
        {"enabled", "1", ParamValue(true)},
        {"enabled", "0", ParamValue(false)},
        {"enabled", "yes please", std::nullopt},
        {"mode", "Third", ParamValue(2)},
        {"mode", "1", ParamValue(1)},
        {"mode", "Fourth", std::nullopt},
        {"look", "warm", ParamValue("warm")},
        {"look", "Warm", ParamValue("warm")},
        {"look", "Cold", std::nullopt},
        {"note", "any text, even 1,2", ParamValue("any text, even 1,2")},
        {"note", "", ParamValue("")},
        {"tint", "0.5, 1, -0.25", ParamValue({0.5, 1.0, -0.25})},
        {"tint", "0.5,1", std::nullopt},
        {"tint", "0.5,1,2,3", std::nullopt},
        {"size", "1920,1080", ParamValue({1920.0, 1080.0})},
        {"size", "19.5,1080", std::nullopt},
        {"settings", "1", std::nullopt},
    };
    for (const TextCase& text : cases) {
        SCOPED_TRACE(std::string(text.param) + " = '" + text.text + "'");
        if (text.expected) {
            EXPECT_EQ(parseParamText(param(text.param), text.text), *text.expected);
        } else {
            EXPECT_THROW(parseParamText(param(text.param), text.text), InvalidValue);
        }
    }
}

TEST_F(ParamTextTest, NamesTheOptionsWhenNoneMatches) {
    try {
        parseParamText(param("mode"), "Fourth");
        FAIL() << "no error";
    } catch (const InvalidValue& error) {
        // The options are listed in declaration order, joined by ", ".
        EXPECT_STREQ(error.what(),
                     "parameter 'mode' has no option 'Fourth' (options: First, Second, Third)");
    }
}

} // namespace
} // namespace ofxhost::command
