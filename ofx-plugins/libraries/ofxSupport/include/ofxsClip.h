#pragma once

// Clips: their descriptors, made in describe-in-context, and their instances, which give images.

#include "ofxImageEffect.h"
#include "ofxsEnums.h"
#include "ofxsImage.h"
#include "ofxsPropertySet.h"

#include <string>

namespace OFX {

class ClipDescriptor {
public:
    ClipDescriptor(const std::string& name, OfxPropertySetHandle props);
    ClipDescriptor(const ClipDescriptor&) = delete;
    ClipDescriptor& operator=(const ClipDescriptor&) = delete;

    const std::string& getName() const { return _clipName; }
    PropertySet& getPropertySet() { return _clipProps; }

    void setLabel(const std::string& label);
    // Short and long labels are not raised.
    void setLabels(const std::string& label, const std::string& shortLabel,
                   const std::string& longLabel);
    // Each call appends one component at the property's current dimension.
    void addSupportedComponent(PixelComponentEnum component);
    void addSupportedComponent(const std::string& component);
    void setTemporalClipAccess(bool enabled);
    void setOptional(bool optional);
    void setSupportsTiles(bool supportsTiles);
    void setIsMask(bool isMask);
    void setFieldExtraction(FieldExtractionEnum extraction);

private:
    std::string _clipName;
    PropertySet _clipProps;
};

class Clip {
public:
    Clip(const std::string& name, OfxImageClipHandle handle, OfxPropertySetHandle props);
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& name() const { return _clipName; }
    OfxImageClipHandle getHandle() const { return _clipHandle; }
    const PropertySet& getPropertySet() const { return _clipProps; }

    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;
    PreMultiplicationEnum getPreMultiplication() const;
    bool isConnected() const;
    double getPixelAspectRatio() const; // 1 when the host cannot tell
    double getFrameRate() const;
    OfxRangeD getFrameRange() const;
    OfxRectD getRegionOfDefinition(double time) const;

    // The image at the time, or NULL when the host has none there (which is not an error). The
    // caller owns the image and deletes it, which releases it to the host.
    Image* fetchImage(double time);
    Image* fetchImage(double time, const OfxRectD& region);
    Image* fetchImage(double time, const OfxRectD* region);

private:
    std::string _clipName;
    OfxImageClipHandle _clipHandle;
    PropertySet _clipProps;
};

} // namespace OFX
