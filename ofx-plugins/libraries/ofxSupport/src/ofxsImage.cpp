#include "ofxsImage.h"

#include "ofxGPURender.h"
#include "ofxsSuites.h"

#include <cstddef>

namespace OFX {

namespace {

OfxRectI readRect(const PropertySet& props, const char* property) {
    return {props.propGetInt(property, 0), props.propGetInt(property, 1),
            props.propGetInt(property, 2), props.propGetInt(property, 3)};
}

} // namespace

ImageBase::ImageBase(OfxPropertySetHandle props) : _imageProps(props) {
    _pixelComponents =
        mapPixelComponentStringToEnum(_imageProps.propGetString(kOfxImageEffectPropComponents));
    _pixelComponentCount = pixelComponentCount(_pixelComponents);
    _rowBytes = _imageProps.propGetInt(kOfxImagePropRowBytes, false);
    _pixelDepth = mapBitDepthStringToEnum(_imageProps.propGetString(kOfxImageEffectPropPixelDepth));
    _pixelBytes = _pixelComponentCount * bitDepthByteCount(_pixelDepth);
    _preMultiplication = mapPreMultiplicationStringToEnum(
        _imageProps.propGetString(kOfxImageEffectPropPreMultiplication));
    _regionOfDefinition = readRect(_imageProps, kOfxImagePropRegionOfDefinition);
    _bounds = readRect(_imageProps, kOfxImagePropBounds);
    _pixelAspectRatio = _imageProps.propGetDouble(kOfxImagePropPixelAspectRatio);
    _field = mapFieldStringToEnum(_imageProps.propGetString(kOfxImagePropField));
    _uniqueID = _imageProps.propGetString(kOfxImagePropUniqueIdentifier);
    _renderScale = {_imageProps.propGetDouble(kOfxImageEffectPropRenderScale, 0),
                    _imageProps.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
}

Image::Image(OfxPropertySetHandle props) : ImageBase(props) {
    _openCLImage = _imageProps.propGetPointer(kOfxImageEffectPropOpenCLImage, false);
    _pixelData = _imageProps.propGetPointer(kOfxImagePropData, _openCLImage == nullptr);
}

Image::~Image() {
    if (const OfxImageEffectSuiteV1* suite = Private::gEffectSuite) {
        suite->clipReleaseImage(_imageProps.propSetHandle());
    }
}

const void* Image::getPixelAddress(int x, int y) const {
    if (!_pixelData || _pixelBytes == 0 || x < _bounds.x1 || x >= _bounds.x2 || y < _bounds.y1 ||
        y >= _bounds.y2) {
        return nullptr;
    }
    // Row bytes may be negative for top-down CPU images, so the offset is signed.
    const std::ptrdiff_t offset = static_cast<std::ptrdiff_t>(y - _bounds.y1) * _rowBytes +
                                  static_cast<std::ptrdiff_t>(x - _bounds.x1) * _pixelBytes;
    return static_cast<const char*>(_pixelData) + offset;
}

void* Image::getPixelAddress(int x, int y) {
    return const_cast<void*>(static_cast<const Image*>(this)->getPixelAddress(x, y));
}

} // namespace OFX
