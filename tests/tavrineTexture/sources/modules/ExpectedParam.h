#pragma once

// One parameter of the effect as a user of the host sees it, written by hand for the table test
// of the whole description (ParamListTest.cpp). Rows live in expected/<module>Params.inc, one
// file per module, and are listed in definition order.

#include <string>
#include <vector>

namespace expected {

enum Flag : unsigned {
    kNone = 0,
    kSecret = 1,
    // Defined disabled (OfxParamPropEnabled 0).
    kDisabled = 2,
    kAnimates = 4,
    // Groups only: defined closed (OfxParamPropGroupOpen 0).
    kClosed = 8,
};

struct Param {
    const char* name;
    // The type without its prefix: "Double", "Integer", "Boolean", "Choice", "StrChoice",
    // "String", "PushButton", "Group".
    const char* type;
    // "" at the top level.
    const char* parent;
    const char* label;
    const char* hint;
    // Numbers, booleans ("0"/"1") and choice indices are compared as numbers, texts as they
    // stand; nullptr for groups and push buttons, and for a default that depends on the machine.
    const char* defaultValue;
    // Range and display range of doubles and integers; 0 for other types.
    double min;
    double max;
    // Doubles only.
    double increment;
    // Choices only, in order.
    std::vector<std::string> options;
    unsigned flags;
};

} // namespace expected
