#include "ofxsImageEffect.h"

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
    _effectProps.propSetString(kOfxImageEffectPropOpenCLRenderSupported, trueOrFalse(supported));
}

void ImageEffectDescriptor::setSupportsCudaRender(bool supported) {
    _effectProps.propSetString(kOfxImageEffectPropCudaRenderSupported, trueOrFalse(supported));
}

void ImageEffectDescriptor::setSupportsCudaStream(bool supported) {
    _effectProps.propSetString(kOfxImageEffectPropCudaStreamSupported, trueOrFalse(supported));
}

void ImageEffectDescriptor::setSupportsMetalRender(bool supported) {
    _effectProps.propSetString(kOfxImageEffectPropMetalRenderSupported, trueOrFalse(supported));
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
