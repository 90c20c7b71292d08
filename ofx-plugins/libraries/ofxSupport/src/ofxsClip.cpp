#include "ofxsClip.h"

#include "ofxsException.h"
#include "ofxsSuites.h"

#include <memory>

namespace OFX {

ClipDescriptor::ClipDescriptor(const std::string& name, OfxPropertySetHandle props)
    : _clipName(name), _clipProps(props) {}

void ClipDescriptor::setLabel(const std::string& label) {
    _clipProps.propSetString(kOfxPropLabel, label);
}

void ClipDescriptor::setLabels(const std::string& label, const std::string& shortLabel,
                               const std::string& longLabel) {
    setLabel(label);
    _clipProps.propSetString(kOfxPropShortLabel, shortLabel, false);
    _clipProps.propSetString(kOfxPropLongLabel, longLabel, false);
}

void ClipDescriptor::addSupportedComponent(PixelComponentEnum component) {
    if (component != ePixelComponentCustom) {
        addSupportedComponent(std::string(mapPixelComponentEnumToString(component)));
    }
}

void ClipDescriptor::addSupportedComponent(const std::string& component) {
    const int index = _clipProps.propGetDimension(kOfxImageEffectPropSupportedComponents);
    _clipProps.propSetString(kOfxImageEffectPropSupportedComponents, component, index);
}

void ClipDescriptor::setTemporalClipAccess(bool enabled) {
    _clipProps.propSetInt(kOfxImageEffectPropTemporalClipAccess, enabled ? 1 : 0);
}

void ClipDescriptor::setOptional(bool optional) {
    _clipProps.propSetInt(kOfxImageClipPropOptional, optional ? 1 : 0);
}

void ClipDescriptor::setSupportsTiles(bool supportsTiles) {
    _clipProps.propSetInt(kOfxImageEffectPropSupportsTiles, supportsTiles ? 1 : 0);
}

void ClipDescriptor::setIsMask(bool isMask) {
    _clipProps.propSetInt(kOfxImageClipPropIsMask, isMask ? 1 : 0);
}

void ClipDescriptor::setFieldExtraction(FieldExtractionEnum extraction) {
    _clipProps.propSetString(kOfxImageClipPropFieldExtraction,
                             mapFieldExtractionEnumToString(extraction));
}

Clip::Clip(const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props)
    : _clipName(name), _clipHandle(handle), _clipProps(props) {}

BitDepthEnum Clip::getPixelDepth() const {
    return mapBitDepthStringToEnum(_clipProps.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const {
    return mapPixelComponentStringToEnum(_clipProps.propGetString(kOfxImageEffectPropComponents));
}

PreMultiplicationEnum Clip::getPreMultiplication() const {
    return mapPreMultiplicationStringToEnum(
        _clipProps.propGetString(kOfxImageEffectPropPreMultiplication));
}

bool Clip::isConnected() const {
    return _clipProps.propGetInt(kOfxImageClipPropConnected) != 0;
}

double Clip::getPixelAspectRatio() const {
    const int dimension = _clipProps.propGetDimension(kOfxImagePropPixelAspectRatio, false);
    return dimension > 0 ? _clipProps.propGetDouble(kOfxImagePropPixelAspectRatio, false) : 1.0;
}

double Clip::getFrameRate() const {
    return _clipProps.propGetDouble(kOfxImageEffectPropFrameRate);
}

OfxRangeD Clip::getFrameRange() const {
    return {_clipProps.propGetDouble(kOfxImageEffectPropFrameRange, 0),
            _clipProps.propGetDouble(kOfxImageEffectPropFrameRange, 1)};
}

OfxRectD Clip::getRegionOfDefinition(double time) const {
    OfxRectD bounds = {0, 0, 0, 0};
    throwSuiteStatusException(
        Private::effectSuite().clipGetRegionOfDefinition(_clipHandle, time, &bounds));
    return bounds;
}

Image* Clip::fetchImage(double time) {
    return fetchImage(time, nullptr);
}

Image* Clip::fetchImage(double time, const OfxRectD& region) {
    return fetchImage(time, &region);
}

Image* Clip::fetchImage(double time, const OfxRectD* region) {
    const OfxImageEffectSuiteV1& suite = Private::effectSuite();
    OfxPropertySetHandle imageHandle = nullptr;
    const OfxStatus status = suite.clipGetImage(_clipHandle, time, region, &imageHandle);
    if (status == kOfxStatFailed) {
        return nullptr;
    }
    throwSuiteStatusException(status);
    if (!imageHandle) {
        return nullptr;
    }
    // An image whose properties cannot be read is still handed back to the host.
    try {
        return new Image(imageHandle);
    } catch (...) {
        suite.clipReleaseImage(imageHandle);
        throw;
    }
}

} // namespace OFX
