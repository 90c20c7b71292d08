#pragma once

#include <optional>
#include <string>

namespace ofxhost {

enum class ParamType {
    Integer,
    Double,
    Boolean,
    Choice,
    StrChoice,
    RGBA,
    RGB,
    Double2D,
    Integer2D,
    Double3D,
    Integer3D,
    String,
    Custom,
    Bytes,
    Group,
    Page,
    PushButton,
    Parametric,
};

std::optional<ParamType> paramTypeFromString(const std::string& typeString);
// The standard's type string, "OfxParamTypeDouble".
const char* paramTypeString(ParamType type);
// The type string without its prefix, "Double", for reports.
const char* paramTypeLabel(ParamType type);

// This host keeps values of every type but Bytes and Parametric.
bool isSupported(ParamType type);
// Group, Page and PushButton hold no value.
bool holdsValue(ParamType type);
// String, StrChoice and Custom hold text; every other valued type holds numbers.
bool holdsText(ParamType type);
// Numbers per value: 1, 2 (2D), 3 (3D, RGB) or 4 (RGBA); 0 for text and valueless types.
int componentCount(ParamType type);
// Integer kinds, Boolean and Choice pass ints through the suite; the others doubles.
bool isIntegral(ParamType type);
// Numeric types that take keyframes and interpolate between them.
bool isAnimatable(ParamType type);
// Double kinds and colours: they have derivatives and integrals.
bool isDoubleValued(ParamType type);
// Integer and double kinds and colours carry Min/Max and display ranges.
bool hasRange(ParamType type);

} // namespace ofxhost
