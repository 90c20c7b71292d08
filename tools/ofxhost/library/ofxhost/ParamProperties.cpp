#include "ofxhost/ParamProperties.h"

#include "ofxhost/PropertySet.h"

#include <ofxParam.h>

#include <cfloat>
#include <climits>

namespace ofxhost {

namespace {

// Declares properties for one parameter: what the plug-in writes while describing, and what it
// may still change on an instance.
class ParamPropertyDeclarer {
public:
    ParamPropertyDeclarer(PropertySet& properties, ParamRole role)
        : properties_(properties), role_(role) {}

    void hostOwned(PropertyDeclaration declaration) {
        declare(std::move(declaration), Writer::Host);
    }
    void describedOnly(PropertyDeclaration declaration) {
        declare(std::move(declaration),
                role_ == ParamRole::Descriptor ? Writer::Plugin : Writer::Host);
    }
    void alwaysWritable(PropertyDeclaration declaration) {
        declare(std::move(declaration), Writer::Plugin);
    }

private:
    void declare(PropertyDeclaration declaration, Writer writer) {
        declaration.writer = writer;
        properties_.declare(std::move(declaration));
    }

    PropertySet& properties_;
    ParamRole role_;
};

std::vector<std::string> dimensionLabels(ParamType type) {
    switch (type) {
    case ParamType::RGB:
        return {"r", "g", "b"};
    case ParamType::RGBA:
        return {"r", "g", "b", "a"};
    case ParamType::Double2D:
    case ParamType::Integer2D:
        return {"x", "y"};
    case ParamType::Double3D:
    case ParamType::Integer3D:
        return {"x", "y", "z"};
    default:
        return {};
    }
}

PropertyDeclaration defaultProperty(ParamType type) {
    if (type == ParamType::Boolean) {
        return boolProperty(kOfxParamPropDefault, 0);
    }
    if (holdsText(type)) {
        return stringProperty(kOfxParamPropDefault, {""});
    }
    int components = componentCount(type);
    if (isIntegral(type)) {
        return intProperty(kOfxParamPropDefault, std::vector<int>(components, 0), components);
    }
    return doubleProperty(kOfxParamPropDefault, std::vector<double>(components, 0.0), components);
}

void declareRanges(ParamPropertyDeclarer& declare, ParamType type) {
    int components = componentCount(type);
    for (const char* name : {kOfxParamPropMin, kOfxParamPropDisplayMin}) {
        declare.alwaysWritable(
            isIntegral(type)
                ? intProperty(name, std::vector<int>(components, INT_MIN), components)
                : doubleProperty(name, std::vector<double>(components, -DBL_MAX), components));
    }
    for (const char* name : {kOfxParamPropMax, kOfxParamPropDisplayMax}) {
        declare.alwaysWritable(
            isIntegral(type)
                ? intProperty(name, std::vector<int>(components, INT_MAX), components)
                : doubleProperty(name, std::vector<double>(components, DBL_MAX), components));
    }
}

void declareDoubleKind(ParamPropertyDeclarer& declare) {
    declare.alwaysWritable(doubleProperty(kOfxParamPropIncrement, {1.0}));
    declare.alwaysWritable(intProperty(kOfxParamPropDigits, {2}));
    declare.describedOnly(enumProperty(
        kOfxParamPropDoubleType, {kOfxParamDoubleTypePlain},
        {kOfxParamDoubleTypePlain, kOfxParamDoubleTypeAngle, kOfxParamDoubleTypeScale,
         kOfxParamDoubleTypeTime, kOfxParamDoubleTypeAbsoluteTime, kOfxParamDoubleTypeX,
         kOfxParamDoubleTypeXAbsolute, kOfxParamDoubleTypeY, kOfxParamDoubleTypeYAbsolute,
         kOfxParamDoubleTypeXY, kOfxParamDoubleTypeXYAbsolute}));
    declare.describedOnly(
        enumProperty(kOfxParamPropDefaultCoordinateSystem, {kOfxParamCoordinatesCanonical},
                     {kOfxParamCoordinatesCanonical, kOfxParamCoordinatesNormalised}));
    declare.alwaysWritable(boolProperty(kOfxParamPropShowTimeMarker, 0));
    declare.hostOwned(boolProperty(kOfxParamPropHasHostOverlayHandle, 0));
    declare.describedOnly(boolProperty(kOfxParamPropUseHostOverlayHandle, 0));
}

void declareValueProperties(ParamPropertyDeclarer& declare, ParamType type) {
    declare.alwaysWritable(defaultProperty(type));
    declare.describedOnly(boolProperty(kOfxParamPropAnimates, 1));
    declare.hostOwned(boolProperty(kOfxParamPropIsAnimating, 0));
    declare.hostOwned(boolProperty(kOfxParamPropIsAutoKeying, 0));
    declare.describedOnly(boolProperty(kOfxParamPropPersistant, 1));
    declare.alwaysWritable(boolProperty(kOfxParamPropEvaluateOnChange, 1));
    declare.describedOnly(boolProperty(kOfxParamPropPluginMayWrite, 0));
    declare.describedOnly(boolProperty(kOfxParamPropCanUndo, 1));
    declare.describedOnly(
        enumProperty(kOfxParamPropCacheInvalidation, {kOfxParamInvalidateValueChange},
                     {kOfxParamInvalidateValueChange, kOfxParamInvalidateValueChangeToEnd,
                      kOfxParamInvalidateAll}));
    declare.describedOnly(pointerProperty(kOfxParamPropInteractV1));
    declare.describedOnly(doubleProperty(kOfxParamPropInteractSize, {0.0, 0.0}, 2));
    declare.describedOnly(doubleProperty(kOfxParamPropInteractSizeAspect, {1.0}));
    // The standard has the minimum size as doubles but the preferred size as ints.
    declare.describedOnly(doubleProperty(kOfxParamPropInteractMinimumSize, {10.0, 10.0}, 2));
    declare.describedOnly(intProperty(kOfxParamPropInteractPreferedSize, {10, 10}, 2));
}

void declareTypeProperties(ParamPropertyDeclarer& declare, ParamType type) {
    if (hasRange(type)) {
        declareRanges(declare, type);
    }
    if (type == ParamType::Double || type == ParamType::Double2D || type == ParamType::Double3D) {
        declareDoubleKind(declare);
    }
    std::vector<std::string> labels = dimensionLabels(type);
    if (!labels.empty()) {
        int count = static_cast<int>(labels.size());
        declare.describedOnly(stringProperty(kOfxParamPropDimensionLabel, labels, count));
    }
    switch (type) {
    case ParamType::StrChoice:
        declare.alwaysWritable(stringProperty(kOfxParamPropChoiceEnum, {}, 0));
        [[fallthrough]];
    case ParamType::Choice:
        declare.alwaysWritable(stringProperty(kOfxParamPropChoiceOption, {}, 0));
        declare.alwaysWritable(intProperty(kOfxParamPropChoiceOrder, {}, 0));
        break;
    case ParamType::String:
        declare.describedOnly(
            enumProperty(kOfxParamPropStringMode, {kOfxParamStringIsSingleLine},
                         {kOfxParamStringIsSingleLine, kOfxParamStringIsMultiLine,
                          kOfxParamStringIsFilePath, kOfxParamStringIsDirectoryPath,
                          kOfxParamStringIsLabel, kOfxParamStringIsRichTextFormat}));
        declare.describedOnly(boolProperty(kOfxParamPropStringFilePathExists, 1));
        break;
    case ParamType::Custom:
        declare.describedOnly(pointerProperty(kOfxParamPropCustomInterpCallbackV1));
        break;
    case ParamType::Group:
        declare.describedOnly(boolProperty(kOfxParamPropGroupOpen, 1));
        break;
    case ParamType::Page:
        declare.describedOnly(stringProperty(kOfxParamPropPageChild, {}, 0));
        break;
    default:
        break;
    }
}

} // namespace

void declareParamProperties(PropertySet& properties, ParamType type, const std::string& name,
                            ParamRole role) {
    ParamPropertyDeclarer declare(properties, role);
    const char* objectType =
        role == ParamRole::Descriptor ? kOfxTypeParameter : kOfxTypeParameterInstance;
    declare.hostOwned(stringProperty(kOfxPropType, {objectType}));
    declare.hostOwned(stringProperty(kOfxPropName, {name}));
    declare.hostOwned(stringProperty(kOfxParamPropType, {paramTypeString(type)}));
    declare.alwaysWritable(stringProperty(kOfxPropLabel, {name}));
    declare.alwaysWritable(stringProperty(kOfxPropShortLabel, {name}));
    declare.alwaysWritable(stringProperty(kOfxPropLongLabel, {name}));
    declare.alwaysWritable(stringProperty(kOfxParamPropHint, {""}));
    declare.describedOnly(stringProperty(kOfxParamPropScriptName, {name}));
    if (type != ParamType::Page) {
        declare.describedOnly(stringProperty(kOfxParamPropParent, {""}));
    }
    declare.alwaysWritable(boolProperty(kOfxParamPropSecret, 0));
    declare.alwaysWritable(boolProperty(kOfxParamPropEnabled, 1));
    declare.alwaysWritable(pointerProperty(kOfxParamPropDataPtr));
    declare.describedOnly(stringProperty(kOfxPropIcon, {"", ""}, 2));
    if (holdsValue(type)) {
        declareValueProperties(declare, type);
    }
    declareTypeProperties(declare, type);
}

} // namespace ofxhost
