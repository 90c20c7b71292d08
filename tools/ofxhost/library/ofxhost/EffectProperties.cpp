#include "ofxhost/EffectProperties.h"

#include "ofxhost/PropertySet.h"

#include <ofxGPURender.h>
#include <ofxImageEffect.h>
#include <ofxParam.h>

namespace ofxhost {

namespace {

const std::vector<std::string> gpuSupportValues = {"false", "true", "needed"};
const std::vector<std::string> flagValues = {"false", "true"};

} // namespace

void declareEffectDescriptor(PropertySet& properties,
                             const std::optional<std::string>& bundlePath) {
    properties.declare(stringProperty(kOfxPropType, {kOfxTypeImageEffect}));
    if (bundlePath) {
        properties.declare(stringProperty(kOfxPluginPropFilePath, {*bundlePath}));
    }
    properties.declare(pluginWritable(stringProperty(kOfxPropLabel, {""})));
    properties.declare(pluginWritable(stringProperty(kOfxPropShortLabel, {""})));
    properties.declare(pluginWritable(stringProperty(kOfxPropLongLabel, {""})));
    properties.declare(pluginWritable(intProperty(kOfxPropVersion, {}, 0)));
    properties.declare(pluginWritable(stringProperty(kOfxPropVersionLabel, {""})));
    properties.declare(pluginWritable(stringProperty(kOfxPropPluginDescription, {""})));
    properties.declare(
        pluginWritable(enumProperty(kOfxImageEffectPropSupportedContexts, {},
                                    {kOfxImageEffectContextGenerator, kOfxImageEffectContextFilter,
                                     kOfxImageEffectContextTransition, kOfxImageEffectContextPaint,
                                     kOfxImageEffectContextGeneral, kOfxImageEffectContextRetimer},
                                    0)));
    properties.declare(pluginWritable(stringProperty(kOfxImageEffectPluginPropGrouping, {""})));
    properties.declare(
        pluginWritable(enumProperty(kOfxImageEffectPropSupportedPixelDepths, {},
                                    {kOfxBitDepthNone, kOfxBitDepthByte, kOfxBitDepthShort,
                                     kOfxBitDepthHalf, kOfxBitDepthFloat},
                                    0)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPluginPropSingleInstance, 0)));
    properties.declare(
        pluginWritable(boolProperty(kOfxImageEffectPluginPropHostFrameThreading, 1)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPropSupportsMultiResolution, 1)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPropSupportsTiles, 1)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPropTemporalClipAccess, 0)));
    properties.declare(
        pluginWritable(boolProperty(kOfxImageEffectPluginPropFieldRenderTwiceAlways, 1)));
    properties.declare(
        pluginWritable(boolProperty(kOfxImageEffectPropSupportsMultipleClipDepths, 0)));
    properties.declare(
        pluginWritable(boolProperty(kOfxImageEffectPropSupportsMultipleClipPARs, 0)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageEffectPluginRenderThreadSafety, {kOfxImageEffectRenderInstanceSafe},
                     {kOfxImageEffectRenderUnsafe, kOfxImageEffectRenderInstanceSafe,
                      kOfxImageEffectRenderFullySafe})));
    properties.declare(
        pluginWritable(stringProperty(kOfxImageEffectPropClipPreferencesSlaveParam, {}, 0)));
    properties.declare(pluginWritable(stringProperty(kOfxPluginPropParamPageOrder, {}, 0)));
    properties.declare(pluginWritable(pointerProperty(kOfxImageEffectPluginPropOverlayInteractV1)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageEffectPropOpenCLRenderSupported, {"false"}, gpuSupportValues)));
    properties.declare(
        pluginWritable(enumProperty(kOfxImageEffectPropOpenCLSupported, {"false"}, flagValues)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageEffectPropCudaRenderSupported, {"false"}, gpuSupportValues)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageEffectPropCudaStreamSupported, {"false"}, gpuSupportValues)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageEffectPropMetalRenderSupported, {"false"}, gpuSupportValues)));
    properties.declare(pluginWritable(
        enumProperty(kOfxImageEffectPropOpenGLRenderSupported, {"false"}, gpuSupportValues)));
    properties.declare(
        pluginWritable(enumProperty(kOfxImageEffectPropCPURenderSupported, {"true"}, flagValues)));
    properties.declare(
        pluginWritable(enumProperty(kOfxImageEffectPropNoSpatialAwareness, {"false"}, flagValues)));
    properties.declare(pluginWritable(boolProperty(kOfxImageEffectPluginPropObsolete, 0)));
}

void declareEffectInstance(PropertySet& properties, const PropertySet& descriptor,
                           const std::string& context, const ProjectSettings& project,
                           void* descriptorHandle) {
    properties.declare(stringProperty(kOfxPropType, {kOfxTypeImageEffectInstance}));
    properties.declare(stringProperty(kOfxImageEffectPropContext, {context}));
    properties.declare(pluginWritable(pointerProperty(kOfxPropInstanceData)));
    properties.declare(
        doubleProperty(kOfxImageEffectPropProjectSize, {project.width, project.height}, 2));
    properties.declare(doubleProperty(kOfxImageEffectPropProjectOffset, {0.0, 0.0}, 2));
    properties.declare(
        doubleProperty(kOfxImageEffectPropProjectExtent, {project.width, project.height}, 2));
    properties.declare(
        doubleProperty(kOfxImageEffectPropProjectPixelAspectRatio, {project.pixelAspectRatio}));
    properties.declare(doubleProperty(kOfxImageEffectInstancePropEffectDuration,
                                      {project.lastFrame - project.firstFrame + 1.0}));
    properties.declare(doubleProperty(kOfxImageEffectPropFrameRate, {project.frameRate}));
    properties.declare(boolProperty(kOfxPropIsInteractive, 0));
    properties.declare(
        pluginWritable(intProperty(kOfxImageEffectInstancePropSequentialRender, {0})));
    properties.declare(pluginWritable(boolProperty(kOfxPropParamSetNeedsSyncing, 0)));
    properties.declare(pointerProperty(kOfxImageEffectPropPluginHandle));
    properties.setPointer(kOfxImageEffectPropPluginHandle, descriptorHandle);

    // The plug-in may still change these on an instance.
    for (const char* writable :
         {kOfxImageEffectPropSupportsTiles, kOfxImageEffectPropCPURenderSupported}) {
        PropertyDeclaration declaration = descriptor.find(writable)->declaration();
        declaration.writer = Writer::Plugin;
        properties.declare(std::move(declaration));
    }
    for (const Property* declared : descriptor.properties()) {
        if (!properties.has(declared->name())) {
            PropertyDeclaration declaration = declared->declaration();
            declaration.writer = Writer::Host;
            properties.declare(std::move(declaration));
        }
    }
    properties.copyValuesFrom(descriptor, {kOfxPropType});
}

} // namespace ofxhost
