#include "ofxhost/ClipImage.h"

#include "ofxhost/Clip.h"

#include <ofxGPURender.h>
#include <ofxImageEffect.h>

#include <algorithm>

namespace ofxhost {

ClipImage::ClipImage(ImageLoans& loans, Clip& clip, ImageBuffer& buffer,
                     const ImageDescription& description)
    : loans_(loans), clip_(clip), record_{false, clip.name(), description.time, buffer.bounds(),
                                          buffer.rowBytes()},
      properties_("image of clip '" + clip.name() + "'") {
    const OfxRectI& bounds = buffer.bounds();
    const OfxRectI& rod = description.regionOfDefinition;
    properties_.declare(stringProperty(kOfxPropType, {kOfxTypeImage}));
    std::string depth = description.depth.empty() ? buffer.depth() : description.depth;
    properties_.declare(stringProperty(kOfxImageEffectPropPixelDepth, {depth}));
    properties_.declare(stringProperty(kOfxImageEffectPropComponents, {description.components}));
    properties_.declare(
        stringProperty(kOfxImageEffectPropPreMultiplication, {kOfxImagePreMultiplied}));
    properties_.declare(doubleProperty(kOfxImagePropPixelAspectRatio, {1.0}));
    properties_.declare(pointerProperty(kOfxImagePropData));
    properties_.setPointer(kOfxImagePropData, buffer.data());
    properties_.declare(
        intProperty(kOfxImagePropBounds, {bounds.x1, bounds.y1, bounds.x2, bounds.y2}, 4));
    properties_.declare(
        intProperty(kOfxImagePropRegionOfDefinition, {rod.x1, rod.y1, rod.x2, rod.y2}, 4));
    properties_.declare(intProperty(kOfxImagePropRowBytes, {buffer.rowBytes()}));
    properties_.declare(stringProperty(kOfxImagePropField, {description.field}));
    properties_.declare(
        stringProperty(kOfxImagePropUniqueIdentifier, {description.uniqueIdentifier}));
    properties_.declare(doubleProperty(kOfxImageEffectPropRenderScale,
                                       {description.renderScale.x, description.renderScale.y}, 2));
    properties_.declare(pointerProperty(kOfxImageEffectPropOpenCLImage));
}

ClipImage* ClipImage::fromHandle(OfxPropertySetHandle handle) {
    return HandleRegistry<ClipImage>::find(handle);
}

OfxPropertySetHandle ImageLoans::lend(Clip& clip, ImageBuffer& buffer,
                                      const ImageDescription& description) {
    std::lock_guard<std::mutex> lock(mutex_);
    outstanding_.push_back(std::make_unique<ClipImage>(*this, clip, buffer, description));
    return outstanding_.back()->handle();
}

bool ImageLoans::release(ClipImage& image) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = std::find_if(outstanding_.begin(), outstanding_.end(),
                              [&image](const auto& loaned) { return loaned.get() == &image; });
    if (found == outstanding_.end()) {
        return false;
    }
    outstanding_.erase(found);
    return true;
}

std::vector<std::string> ImageLoans::reclaimAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> clips;
    for (const auto& image : outstanding_) {
        clips.push_back(image->clip().name());
    }
    outstanding_.clear();
    return clips;
}

} // namespace ofxhost
