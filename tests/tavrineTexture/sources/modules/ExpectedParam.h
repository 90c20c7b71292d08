#pragma once

// One parameter of the effect as a user of the host sees it, and for a look value what it moves in
// the rendered settings record, written by hand from what each parameter means, apart from the
// modules' declarations, so that a parameter described, fetched, declared or stored in the wrong
// place fails: the table test of the whole description (ParamListTest.cpp) and the wiring test of
// the look modules (WiringTest.cpp). Rows live in expected/<module>Params.inc, one file per
// module, and are listed in definition order.

#include "ofxhost/ParamValue.h"

#include <cmath>
#include <optional>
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

// One field of the record, by its path ("grain.seed"), and the value it must then hold.
struct RecordMove {
    const char* field;
    double value;
};

// A value of the parameter's own, different from its default and from every other parameter's
// value, so that neither a swap of two parameters nor a field left at its default goes unseen;
// booleans are turned from their default. Every field it moves, and no other.
struct LookWiring {
    ofxhost::ParamValue value;
    std::vector<RecordMove> moves;
};

// The diffusion levels' ratios at "halo vs flare" v: both 2 at v = 0.5, 1.2 and 3.0 at v = 0,
// 4.0 and 1.4 at v = 1.
inline double sigmaRatio(double v) {
    return std::pow(v, std::log2(3.5)) * 2.8 + 1.2;
}
inline double weightRatio(double v) {
    return std::pow(1.0 - v, std::log2(8.0 / 3.0)) * 1.6 + 1.4;
}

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
    // Look values only.
    std::optional<LookWiring> wiring = std::nullopt;
};

} // namespace expected
