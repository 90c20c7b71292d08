#include "ofxsEnums.h"

#include "ofxImageEffect.h"
#include "ofxParam.h"

#include <cstring>
#include <stdexcept>

namespace OFX {

namespace {

template <class Enum> struct Named {
    Enum value;
    const char* name;
};

const Named<ContextEnum> kContexts[] = {
    {eContextGenerator, kOfxImageEffectContextGenerator},
    {eContextFilter, kOfxImageEffectContextFilter},
    {eContextTransition, kOfxImageEffectContextTransition},
    {eContextPaint, kOfxImageEffectContextPaint},
    {eContextGeneral, kOfxImageEffectContextGeneral},
    {eContextRetimer, kOfxImageEffectContextRetimer},
};

const Named<BitDepthEnum> kBitDepths[] = {
    {eBitDepthNone, kOfxBitDepthNone},    {eBitDepthUByte, kOfxBitDepthByte},
    {eBitDepthUShort, kOfxBitDepthShort}, {eBitDepthHalf, kOfxBitDepthHalf},
    {eBitDepthFloat, kOfxBitDepthFloat},
};

const Named<PixelComponentEnum> kComponents[] = {
    {ePixelComponentNone, kOfxImageComponentNone},
    {ePixelComponentRGBA, kOfxImageComponentRGBA},
    {ePixelComponentRGB, kOfxImageComponentRGB},
    {ePixelComponentAlpha, kOfxImageComponentAlpha},
};

const Named<PreMultiplicationEnum> kPreMultiplications[] = {
    {eImageOpaque, kOfxImageOpaque},
    {eImagePreMultiplied, kOfxImagePreMultiplied},
    {eImageUnPreMultiplied, kOfxImageUnPreMultiplied},
};

const Named<FieldEnum> kFields[] = {
    {eFieldNone, kOfxImageFieldNone},     {eFieldBoth, kOfxImageFieldBoth},
    {eFieldLower, kOfxImageFieldLower},   {eFieldUpper, kOfxImageFieldUpper},
    {eFieldSingle, kOfxImageFieldSingle}, {eFieldDoubled, kOfxImageFieldDoubled},
};

const Named<FieldExtractionEnum> kFieldExtractions[] = {
    {eFieldExtractBoth, kOfxImageFieldBoth},
    {eFieldExtractSingle, kOfxImageFieldSingle},
    {eFieldExtractDoubled, kOfxImageFieldDoubled},
};

const Named<RenderSafetyEnum> kRenderSafeties[] = {
    {eRenderUnsafe, kOfxImageEffectRenderUnsafe},
    {eRenderInstanceSafe, kOfxImageEffectRenderInstanceSafe},
    {eRenderFullySafe, kOfxImageEffectRenderFullySafe},
};

const Named<InstanceChangeReason> kChangeReasons[] = {
    {eChangeUserEdit, kOfxChangeUserEdited},
    {eChangePluginEdit, kOfxChangePluginEdited},
    {eChangeTime, kOfxChangeTime},
};

const Named<ParamTypeEnum> kParamTypes[] = {
    {eStringParam, kOfxParamTypeString},
    {eIntParam, kOfxParamTypeInteger},
    {eInt2DParam, kOfxParamTypeInteger2D},
    {eInt3DParam, kOfxParamTypeInteger3D},
    {eDoubleParam, kOfxParamTypeDouble},
    {eDouble2DParam, kOfxParamTypeDouble2D},
    {eDouble3DParam, kOfxParamTypeDouble3D},
    {eRGBParam, kOfxParamTypeRGB},
    {eRGBAParam, kOfxParamTypeRGBA},
    {eBooleanParam, kOfxParamTypeBoolean},
    {eChoiceParam, kOfxParamTypeChoice},
    {eStrChoiceParam, kOfxParamTypeStrChoice},
    {eCustomParam, kOfxParamTypeCustom},
    {eGroupParam, kOfxParamTypeGroup},
    {ePageParam, kOfxParamTypePage},
    {ePushButtonParam, kOfxParamTypePushButton},
    {eParametricParam, kOfxParamTypeParametric},
};

template <class Enum, std::size_t N> const char* nameOf(const Named<Enum> (&table)[N], Enum value) {
    for (const Named<Enum>& entry : table) {
        if (entry.value == value) {
            return entry.name;
        }
    }
    return nullptr;
}

template <class Enum, std::size_t N>
const Named<Enum>* entryNamed(const Named<Enum> (&table)[N], const std::string& name) {
    for (const Named<Enum>& entry : table) {
        if (name == entry.name) {
            return &entry;
        }
    }
    return nullptr;
}

template <class Enum, std::size_t N>
Enum valueNamedOrThrow(const Named<Enum> (&table)[N], const std::string& name) {
    if (const Named<Enum>* entry = entryNamed(table, name)) {
        return entry->value;
    }
    throw std::invalid_argument(name);
}

template <class Enum, std::size_t N>
const char* nameOrThrow(const Named<Enum> (&table)[N], Enum value) {
    if (const char* name = nameOf(table, value)) {
        return name;
    }
    throw std::invalid_argument("enumeration value without an OpenFX name");
}

} // namespace

const char* mapContextEnumToString(ContextEnum context) {
    return nameOrThrow(kContexts, context);
}

ContextEnum mapContextStringToEnum(const std::string& context) {
    return valueNamedOrThrow(kContexts, context);
}

const char* mapBitDepthEnumToString(BitDepthEnum depth) {
    const char* name = nameOf(kBitDepths, depth);
    return name ? name : "OfxBitDepthCustom";
}

BitDepthEnum mapBitDepthStringToEnum(const std::string& depth) {
    const Named<BitDepthEnum>* entry = entryNamed(kBitDepths, depth);
    return entry ? entry->value : eBitDepthCustom;
}

const char* mapPixelComponentEnumToString(PixelComponentEnum components) {
    const char* name = nameOf(kComponents, components);
    return name ? name : "OfxImageComponentCustom";
}

PixelComponentEnum mapPixelComponentStringToEnum(const std::string& components) {
    const Named<PixelComponentEnum>* entry = entryNamed(kComponents, components);
    return entry ? entry->value : ePixelComponentCustom;
}

int pixelComponentCount(PixelComponentEnum components) {
    switch (components) {
    case ePixelComponentRGBA:
        return 4;
    case ePixelComponentRGB:
        return 3;
    case ePixelComponentAlpha:
        return 1;
    default:
        return 0;
    }
}

int bitDepthByteCount(BitDepthEnum depth) {
    switch (depth) {
    case eBitDepthUByte:
        return 1;
    case eBitDepthUShort:
    case eBitDepthHalf:
        return 2;
    case eBitDepthFloat:
        return 4;
    default:
        return 0;
    }
}

const char* mapPreMultiplicationEnumToString(PreMultiplicationEnum premult) {
    return nameOrThrow(kPreMultiplications, premult);
}

PreMultiplicationEnum mapPreMultiplicationStringToEnum(const std::string& premult) {
    return valueNamedOrThrow(kPreMultiplications, premult);
}

const char* mapFieldEnumToString(FieldEnum field) {
    return nameOrThrow(kFields, field);
}

FieldEnum mapFieldStringToEnum(const std::string& field) {
    return valueNamedOrThrow(kFields, field);
}

const char* mapFieldExtractionEnumToString(FieldExtractionEnum extraction) {
    return nameOrThrow(kFieldExtractions, extraction);
}

const char* mapRenderSafetyEnumToString(RenderSafetyEnum safety) {
    return nameOrThrow(kRenderSafeties, safety);
}

InstanceChangeReason mapInstanceChangedReasonStringToEnum(const std::string& reason) {
    return valueNamedOrThrow(kChangeReasons, reason);
}

const char* mapParamTypeEnumToString(ParamTypeEnum type) {
    return nameOrThrow(kParamTypes, type);
}

} // namespace OFX
