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
    PropertyDeclaration data = pointerProperty(kOfxImagePropData);
    data.defaults = {buffer.data()};
    std::vector<PropertyDeclaration> declarations = {
        stringProperty(kOfxPropType, {kOfxTypeImage}),
        stringProperty(kOfxImageEffectPropPixelDepth, {buffer.depth()}),
        stringProperty(kOfxImageEffectPropComponents, {kOfxImageComponentRGBA}),
        stringProperty(kOfxImageEffectPropPreMultiplication, {kOfxImagePreMultiplied}),
        doubleProperty(kOfxImagePropPixelAspectRatio, {1.0}),
        data,
        intProperty(kOfxImagePropBounds, {bounds.x1, bounds.y1, bounds.x2, bounds.y2}, 4),
        intProperty(kOfxImagePropRegionOfDefinition, {rod.x1, rod.y1, rod.x2, rod.y2}, 4),
        intProperty(kOfxImagePropRowBytes, {buffer.rowBytes()}),
        stringProperty(kOfxImagePropField, {description.field}),
        stringProperty(kOfxImagePropUniqueIdentifier, {description.uniqueIdentifier}),
        doubleProperty(kOfxImageEffectPropRenderScale,
                       {description.renderScale.x, description.renderScale.y}, 2),
        pointerProperty(kOfxImageEffectPropOpenCLImage),
    };
    for (PropertyDeclaration& declaration : declarations) {
        if (description.omitted.count(declaration.name) != 0) {
            continue;
        }
        auto changed = description.overrides.find(declaration.name);
        if (changed != description.overrides.end()) {
            declaration.defaults = changed->second;
        }
        properties_.declare(std::move(declaration));
    }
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
