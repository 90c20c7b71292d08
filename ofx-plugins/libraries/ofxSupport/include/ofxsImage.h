#pragma once

// An image fetched from a clip. All its properties are read once, when it is made; deleting it
// hands it back to the host.

#include "ofxImageEffect.h"
#include "ofxsEnums.h"
#include "ofxsPropertySet.h"

#include <string>

namespace OFX {

class ImageBase {
public:
    explicit ImageBase(OfxPropertySetHandle props);
    ImageBase(const ImageBase&) = delete;
    ImageBase& operator=(const ImageBase&) = delete;
    virtual ~ImageBase() = default;

    const PropertySet& getPropertySet() const { return _imageProps; }
    BitDepthEnum getPixelDepth() const { return _pixelDepth; }
    PixelComponentEnum getPixelComponents() const { return _pixelComponents; }
    int getPixelComponentCount() const { return _pixelComponentCount; }
    PreMultiplicationEnum getPreMultiplication() const { return _preMultiplication; }
    OfxPointD getRenderScale() const { return _renderScale; }
    double getPixelAspectRatio() const { return _pixelAspectRatio; }
    const OfxRectI& getRegionOfDefinition() const { return _regionOfDefinition; }
    const OfxRectI& getBounds() const { return _bounds; }
    int getRowBytes() const { return _rowBytes; }
    FieldEnum getField() const { return _field; }
    const std::string& getUniqueIdentifier() const { return _uniqueID; }

protected:
    PropertySet _imageProps;
    PixelComponentEnum _pixelComponents;
    int _pixelComponentCount;
    int _rowBytes;
    int _pixelBytes;
    BitDepthEnum _pixelDepth;
    PreMultiplicationEnum _preMultiplication;
    OfxRectI _regionOfDefinition;
    OfxRectI _bounds;
    double _pixelAspectRatio;
    FieldEnum _field;
    std::string _uniqueID;
    OfxPointD _renderScale;
};

class Image : public ImageBase {
public:
    explicit Image(OfxPropertySetHandle props);
    ~Image() override;

    void* getPixelData() { return _pixelData; }
    const void* getPixelData() const { return _pixelData; }
    void* getOpenCLImage() const { return _openCLImage; }

    // Address of pixel (x, y) in pixel coordinates, or NULL outside the bounds or for a pixel
    // format of unknown size.
    void* getPixelAddress(int x, int y);
    const void* getPixelAddress(int x, int y) const;

private:
    void* _pixelData;
    void* _openCLImage;
};

} // namespace OFX
