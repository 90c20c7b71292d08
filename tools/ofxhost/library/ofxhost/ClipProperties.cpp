#include "ofxhost/ClipProperties.h"

#include "ofxhost/PropertySet.h"

#include <ofxImageEffect.h>

namespace ofxhost {

void declareClipDescriptor(PropertySet& properties, const std::string& name) {
    properties.declare(stringProperty(kOfxPropType, {kOfxTypeClip}));
    properties.declare(stringProperty(kOfxPropName, {name}));
    properties.declare(pluginWritable(stringProperty(kOfxPropLabel, {name})));
    properties.declare(pluginWritable(stringProperty(kOfxPropShortLabel, {name})));
    properties.declare(pluginWritable(stringProperty(kOfxPropLongLabel, {name})));
    properties.declare(pluginWritable(enumProperty(kOfxImageEffectPropSupportedComponents, {},
                                                   {kOfxImageComponentNone, kOfxImageComponentRGBA,
                                                    kOfxImageComponentRGB, kOfxImageComponentAlpha},
                                                   0)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPropTemporalClipAccess, 0)));
    properties.declare(pluginWritable(boolProperty(kOfxImageClipPropOptional, 0)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageClipPropFieldExtraction, {kOfxImageFieldDoubled},
                     {kOfxImageFieldBoth, kOfxImageFieldSingle, kOfxImageFieldDoubled})));
    properties.declare(pluginWritable(boolProperty(kOfxImageClipPropIsMask, 0)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPropSupportsTiles, 1)));
}

void declareClipInstance(PropertySet& properties, const PropertySet& descriptor) {
    for (const Property* declared : descriptor.properties()) {
        PropertyDeclaration declaration = declared->declaration();
        declaration.writer = Writer::Host;
        properties.declare(std::move(declaration));
    }
    properties.copyValuesFrom(descriptor);
    properties.declare(stringProperty(kOfxImageEffectPropPixelDepth, {kOfxBitDepthFloat}));
    properties.declare(stringProperty(kOfxImageEffectPropComponents, {kOfxImageComponentRGBA}));
    properties.declare(stringProperty(kOfxImageClipPropUnmappedPixelDepth, {kOfxBitDepthFloat}));
    properties.declare(
        stringProperty(kOfxImageClipPropUnmappedComponents, {kOfxImageComponentRGBA}));
    properties.declare(
        stringProperty(kOfxImageEffectPropPreMultiplication, {kOfxImagePreMultiplied}));
    properties.declare(doubleProperty(kOfxImagePropPixelAspectRatio, {1.0}));
    properties.declare(doubleProperty(kOfxImageEffectPropFrameRate, {24.0}));
    properties.declare(doubleProperty(kOfxImageEffectPropFrameRange, {0.0, 0.0}, 2));
    properties.declare(stringProperty(kOfxImageClipPropFieldOrder, {kOfxImageFieldNone}));
    properties.declare(boolProperty(kOfxImageClipPropConnected, 0));
    properties.declare(doubleProperty(kOfxImageEffectPropUnmappedFrameRange, {0.0, 0.0}, 2));
    properties.declare(doubleProperty(kOfxImageEffectPropUnmappedFrameRate, {24.0}));
    properties.declare(boolProperty(kOfxImageClipPropContinuousSamples, 0));
}

} // namespace ofxhost
