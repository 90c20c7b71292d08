#include "ofxhost/ParamType.h"

#include <ofxParam.h>

#include <cstring>

namespace ofxhost {

namespace {

struct ParamTypeTraits {
    ParamType type;
    const char* typeString;
    int components; // -1: text, 0: no value
    bool integral;
    bool animatable;
    bool supported;
};

// One row per type; every question about a type is answered from here.
constexpr ParamTypeTraits traitsTable[] = {
    {ParamType::Integer, kOfxParamTypeInteger, 1, true, true, true},
    {ParamType::Double, kOfxParamTypeDouble, 1, false, true, true},
    {ParamType::Boolean, kOfxParamTypeBoolean, 1, true, false, true},
    {ParamType::Choice, kOfxParamTypeChoice, 1, true, false, true},
    {ParamType::StrChoice, kOfxParamTypeStrChoice, -1, false, false, true},
    {ParamType::RGBA, kOfxParamTypeRGBA, 4, false, true, true},
    {ParamType::RGB, kOfxParamTypeRGB, 3, false, true, true},
    {ParamType::Double2D, kOfxParamTypeDouble2D, 2, false, true, true},
    {ParamType::Integer2D, kOfxParamTypeInteger2D, 2, true, true, true},
    {ParamType::Double3D, kOfxParamTypeDouble3D, 3, false, true, true},
    {ParamType::Integer3D, kOfxParamTypeInteger3D, 3, true, true, true},
    {ParamType::String, kOfxParamTypeString, -1, false, false, true},
    {ParamType::Custom, kOfxParamTypeCustom, -1, false, false, true},
    {ParamType::Bytes, kOfxParamTypeBytes, 0, false, false, false},
    {ParamType::Group, kOfxParamTypeGroup, 0, false, false, true},
    {ParamType::Page, kOfxParamTypePage, 0, false, false, true},
    {ParamType::PushButton, kOfxParamTypePushButton, 0, false, false, true},
    {ParamType::Parametric, kOfxParamTypeParametric, 0, false, false, false},
};

const ParamTypeTraits& traitsOf(ParamType type) {
    for (const ParamTypeTraits& traits : traitsTable) {
        if (traits.type == type) {
            return traits;
        }
    }
    return traitsTable[0];
}

const char* const typePrefix = "OfxParamType";

} // namespace

std::optional<ParamType> paramTypeFromString(const std::string& typeString) {
    for (const ParamTypeTraits& traits : traitsTable) {
        if (typeString == traits.typeString) {
            return traits.type;
        }
    }
    return std::nullopt;
}

const char* paramTypeString(ParamType type) {
    return traitsOf(type).typeString;
}

const char* paramTypeLabel(ParamType type) {
    return paramTypeString(type) + std::strlen(typePrefix);
}

bool isSupported(ParamType type) {
    return traitsOf(type).supported;
}

bool holdsValue(ParamType type) {
    return traitsOf(type).components != 0;
}

bool holdsText(ParamType type) {
    return traitsOf(type).components < 0;
}

int componentCount(ParamType type) {
    int components = traitsOf(type).components;
    return components < 0 ? 0 : components;
}

bool isIntegral(ParamType type) {
    return traitsOf(type).integral;
}

bool isAnimatable(ParamType type) {
    return traitsOf(type).animatable;
}

bool isDoubleValued(ParamType type) {
    return componentCount(type) > 0 && !isIntegral(type);
}

bool hasRange(ParamType type) {
    return isAnimatable(type);
}

} // namespace ofxhost
