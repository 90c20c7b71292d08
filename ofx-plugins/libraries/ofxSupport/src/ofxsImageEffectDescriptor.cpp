#include "ofxsImageEffect.h"

#include "ofxsException.h"
#include "ofxsLog.h"
#include "ofxsSuites.h"

namespace OFX {

namespace {

OfxPropertySetHandle effectPropertySet(OfxImageEffectHandle handle) {
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::effectSuite().getPropertySet(handle, &props));
    return props;
}

OfxParamSetHandle effectParamSet(OfxImageEffectHandle handle) {
    OfxParamSetHandle paramSet = nullptr;
    throwSuiteStatusException(Private::effectSuite().getParamSet(handle, &paramSet));
    return paramSet;
}

const char* trueOrFalse(bool value) {
    return value ? "true" : "false";
}

} // namespace

ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : _effectHandle(handle), _effectProps(effectPropertySet(handle)) {
    setParamSetHandle(effectParamSet(handle));
}

ImageEffectDescriptor::~ImageEffectDescriptor() = default;

void ImageEffectDescriptor::setLabel(const std::string& label) {
    _effectProps.propSetString(kOfxPropLabel, label);
}

void ImageEffectDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                                      const std::string& longLabel) {
    setLabel(label);
    _effectProps.propSetString(kOfxPropShortLabel, shortLabel, false);
    _effectProps.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string& grouping) {
    _effectProps.propSetString(kOfxImageEffectPluginPropGrouping, grouping);
}

void ImageEffectDescriptor::setPluginDescription(const std::string& description) {
    _effectProps.propSetString(kOfxPropPluginDescription, description, false);
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum context) {
    if (context == eContextNone) {
        return;
    }
    const int index = _effectProps.propGetDimension(kOfxImageEffectPropSupportedContexts);
    _effectProps.propSetString(kOfxImageEffectPropSupportedContexts,
                               mapContextEnumToString(context), index);
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth) {
    if (depth == eBitDepthCustom) {
        return;
    }
    const int index = _effectProps.propGetDimension(kOfxImageEffectPropSupportedPixelDepths);
    _effectProps.propSetString(kOfxImageEffectPropSupportedPixelDepths,
                               mapBitDepthEnumToString(depth), index);
}

void ImageEffectDescriptor::setSingleInstance(bool singleInstance) {
    _effectProps.propSetInt(kOfxImageEffectPluginPropSingleInstance, singleInstance ? 1 : 0);
}

void ImageEffectDescriptor::setHostFrameThreading(bool hostFrameThreading) {
    _effectProps.propSetInt(kOfxImageEffectPluginPropHostFrameThreading,
                            hostFrameThreading ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool supportsMultiResolution) {
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultiResolution,
                            supportsMultiResolution ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsTiles(bool supportsTiles) {
    _effectProps.propSetInt(kOfxImageEffectPropSupportsTiles, supportsTiles ? 1 : 0);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool temporalClipAccess) {
    _effectProps.propSetInt(kOfxImageEffectPropTemporalClipAccess, temporalClipAccess ? 1 : 0);
}

void ImageEffectDescriptor::setRenderTwiceAlways(bool renderTwiceAlways) {
    _effectProps.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways,
                            renderTwiceAlways ? 1 : 0);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool supportsMultipleClipPARs) {
    _effectProps.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs,
                            supportsMultipleClipPARs ? 1 : 0);
}

void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum safety) {
    _effectProps.propSetString(kOfxImageEffectPluginRenderThreadSafety,
                               mapRenderSafetyEnumToString(safety));
}

void ImageEffectDescriptor::setSupportsOpenCLBuffersRender(bool supported) {
    setFlagUnknownMeansFalse(kOfxImageEffectPropOpenCLRenderSupported, supported);
}

void ImageEffectDescriptor::setSupportsCudaRender(bool supported) {
    setFlagUnknownMeansFalse(kOfxImageEffectPropCudaRenderSupported, supported);
}

void ImageEffectDescriptor::setSupportsCudaStream(bool supported) {
    setFlagUnknownMeansFalse(kOfxImageEffectPropCudaStreamSupported, supported);
}

void ImageEffectDescriptor::setSupportsMetalRender(bool supported) {
    setFlagUnknownMeansFalse(kOfxImageEffectPropMetalRenderSupported, supported);
}

void ImageEffectDescriptor::setNoSpatialAwareness(bool noSpatialAwareness) {
    setFlagUnknownMeansFalse(kOfxImageEffectPropNoSpatialAwareness, noSpatialAwareness);
}

void ImageEffectDescriptor::setFlagUnknownMeansFalse(const char* property, bool value) {
    try {
        _effectProps.propSetString(property, trueOrFalse(value));
    } catch (const Exception::PropertyUnknownToHost&) {
        if (value) {
            throw;
        }
        Log::print("describe: the host does not know %s; it assumes false, as set", property);
    }
}

ClipDescriptor* ImageEffectDescriptor::defineClip(const std::string& name) {
    const auto found = _definedClips.find(name);
    if (found != _definedClips.end()) {
        return found->second.get();
    }
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(
        Private::effectSuite().clipDefine(_effectHandle, name.c_str(), &props));
    if (!props) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    auto clip = std::make_unique<ClipDescriptor>(name, props);
    ClipDescriptor* result = clip.get();
    _definedClips.emplace(name, std::move(clip));
    return result;
}

} // namespace OFX
