// Every parameter of the effect as a host sees it after describe-in-context, in definition order,
// against the listing written by hand in expected/.

#include "ExpectedParam.h"

#include "ofxhost/Host.h"
#include "ofxhost/Plugin.h"
#include "ofxhost/PropertySet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace expected;

// Index i of this array must match parameter i of the descriptor, so the order of the includes is
// the definition order.
const Param kExpectedParams[] = {
#include "expected/presetGroupParams.inc"
#include "expected/globalSettingsParams.inc"
#include "expected/freqSepParams.inc"
#include "expected/halationParams.inc"
#include "expected/diffusionParams.inc"
#include "expected/grainParams.inc"
#include "expected/bundlePathParams.inc"
};

// Both sides print through this one function, so equal doubles give equal text. A whole number
// prints without a fraction, for example 5 gives "5".
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// For these types, the .inc default is the text of a number and is parsed before printing, so
// "0.50" and "0.5" compare equal. Other defaults are compared as text.
bool isNumeric(const std::string& type) {
    return type == "Double" || type == "Integer" || type == "Boolean" || type == "Choice";
}

// One line per property, so that a difference names what differs.
std::string listing(const std::string& type, const std::string& parent, const std::string& label,
                    const std::string& hint, const std::string& defaultText,
                    const std::string& range, const std::string& increment,
                    const std::vector<std::string>& options, unsigned flags) {
    // Each property gets its own line, so a mismatch names it. Bools stream as 1 or 0.
    std::ostringstream text;
    text << "type " << type << "\nparent " << parent << "\nlabel " << label << "\nhint " << hint
         << "\ndefault " << defaultText << "\nrange " << range << "\nincrement " << increment
         << "\noptions";
    for (const std::string& option : options) {
        text << " [" << option << "]";
    }
    text << "\nsecret " << ((flags & kSecret) != 0) << "\ndisabled " << ((flags & kDisabled) != 0)
         << "\nanimates " << ((flags & kAnimates) != 0) << "\nclosed " << ((flags & kClosed) != 0);
    return text.str();
}

std::string expectedListing(const Param& row) {
    // A row without a default prints "-" here, and actualListing then prints "-" too, so that
    // row's default is not compared.
    std::string defaultText = "-";
    if (row.defaultValue != nullptr) {
        defaultText = isNumeric(row.type) ? number(std::strtod(row.defaultValue, nullptr))
                                          : std::string(row.defaultValue);
    }
    const bool ranged = std::string(row.type) == "Double" || std::string(row.type) == "Integer";
    // A row has no separate display range, so the expected display range is always the same as the
    // range itself.
    const std::string range = ranged ? number(row.min) + ".." + number(row.max) + " display " +
                                           number(row.min) + ".." + number(row.max)
                                     : "-";
    // Only Double carries an increment; Integer prints "-" on both sides.
    const std::string increment = std::string(row.type) == "Double" ? number(row.increment) : "-";
    return listing(row.type, row.parent, row.label, row.hint, defaultText, range, increment,
                   row.options, row.flags);
}

std::string stringOr(const ofxhost::PropertySet& props, const char* name) {
    // A missing property gives empty text, the same as an empty field in a row.
    return props.has(name) ? props.getString(name) : std::string();
}

bool intIs(const ofxhost::PropertySet& props, const char* name, int value) {
    // A missing property counts as not matching, so each flag is set only when its property exists
    // with exactly that value. For example, a parameter with no enabled property is not listed as
    // disabled.
    return props.has(name) && props.getInt(name) == value;
}

std::string actualListing(const ofxhost::Param& param, bool withDefault) {
    const ofxhost::PropertySet& props = param.properties();
    const std::string type = ofxhost::paramTypeLabel(param.type());
    std::string defaultText = "-";
    std::string range = "-";
    std::string increment = "-";
    // Boolean and Choice defaults print as numbers, matching the parsed row text: "1" gives 1.
    // Only Choice lists options, so StrChoice shows none.
    if (type == "Double") {
        defaultText = number(props.getDouble(kOfxParamPropDefault));
        range = number(props.getDouble(kOfxParamPropMin)) + ".." +
                number(props.getDouble(kOfxParamPropMax)) + " display " +
                number(props.getDouble(kOfxParamPropDisplayMin)) + ".." +
                number(props.getDouble(kOfxParamPropDisplayMax));
        increment = number(props.getDouble(kOfxParamPropIncrement));
    } else if (type == "Integer") {
        defaultText = number(props.getInt(kOfxParamPropDefault));
        range = number(props.getInt(kOfxParamPropMin)) + ".." +
                number(props.getInt(kOfxParamPropMax)) + " display " +
                number(props.getInt(kOfxParamPropDisplayMin)) + ".." +
                number(props.getInt(kOfxParamPropDisplayMax));
    } else if (type == "Boolean" || type == "Choice") {
        defaultText = number(props.getInt(kOfxParamPropDefault));
    } else if (type == "String" || type == "StrChoice") {
        defaultText = props.getString(kOfxParamPropDefault);
    }
    // The default is still read before this point, so each type's default property must exist even
    // when the row leaves it out.
    if (!withDefault) {
        defaultText = "-";
    }
    std::vector<std::string> options;
    if (type == "Choice") {
        options = props.getStrings(kOfxParamPropChoiceOption);
    }
    unsigned flags = kNone;
    flags |= intIs(props, kOfxParamPropSecret, 1) ? kSecret : kNone;
    flags |= intIs(props, kOfxParamPropEnabled, 0) ? kDisabled : kNone;
    flags |= intIs(props, kOfxParamPropAnimates, 1) ? kAnimates : kNone;
    flags |= intIs(props, kOfxParamPropGroupOpen, 0) ? kClosed : kNone;
    return listing(type, stringOr(props, kOfxParamPropParent), stringOr(props, kOfxPropLabel),
                   stringOr(props, kOfxParamPropHint), defaultText, range, increment, options,
                   flags);
}

TEST(ParamList, EveryParameterInDefinitionOrderAsWrittenByHand) {
    ofxhost::Host host;
    const ofxhost::Plugin& plugin = host.loadBundle(MORVELANE_BUNDLE).plugin();
    // Both contexts must describe the same list in the same order.
    for (const char* context : {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral}) {
        const auto& params = plugin.contextDescriptor(context).params().params();
        const std::size_t expectedCount = std::size(kExpectedParams);
        EXPECT_EQ(params.size(), expectedCount) << context;
        // Counting up to the shorter length still compares the common prefix when the counts
        // differ. The ASSERT on the name stops at the first misaligned name, since every later
        // index would differ too.
        for (std::size_t index = 0; index < std::min(params.size(), expectedCount); ++index) {
            const Param& row = kExpectedParams[index];
            const ofxhost::Param& param = *params[index];
            ASSERT_EQ(param.name(), row.name) << context << ", parameter " << index;
            EXPECT_EQ(actualListing(param, row.defaultValue != nullptr), expectedListing(row))
                << context << ", " << row.name;
        }
    }
}

} // namespace
