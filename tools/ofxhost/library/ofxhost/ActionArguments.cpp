#include "ofxhost/ActionArguments.h"

#include <ofxGPURender.h>
#include <ofxImageEffect.h>

namespace ofxhost {

namespace {

// The render scale and the GPU flags and queues, shared by the render actions.
void declareRenderContext(PropertySet& arguments, const RenderSettings& settings) {
    const GpuSettings& gpu = settings.gpu;
    arguments.declare(doubleProperty(kOfxImageEffectPropRenderScale,
                                     {settings.renderScale.x, settings.renderScale.y}, 2));
    arguments.declare(boolProperty(kOfxImageEffectPropSequentialRenderStatus, 0));
    arguments.declare(
        boolProperty(kOfxImageEffectPropInteractiveRenderStatus, settings.interactive ? 1 : 0));
    arguments.declare(boolProperty(kOfxImageEffectPropCudaEnabled, gpu.cudaEnabled ? 1 : 0));
    arguments.declare(pointerProperty(kOfxImageEffectPropCudaStream));
    arguments.setPointer(kOfxImageEffectPropCudaStream, gpu.cudaEnabled ? gpu.cudaStream : nullptr);
    arguments.declare(boolProperty(kOfxImageEffectPropOpenCLEnabled, gpu.openCLEnabled ? 1 : 0));
    arguments.declare(pointerProperty(kOfxImageEffectPropOpenCLCommandQueue));
    arguments.setPointer(kOfxImageEffectPropOpenCLCommandQueue,
                         gpu.openCLEnabled ? gpu.openCLCommandQueue : nullptr);
    arguments.declare(boolProperty(kOfxImageEffectPropMetalEnabled, 0));
    arguments.declare(pointerProperty(kOfxImageEffectPropMetalCommandQueue));
    arguments.declare(boolProperty(kOfxImageEffectPropOpenGLEnabled, 0));
    arguments.declare(stringProperty(kOfxImageEffectPropNoSpatialAwareness, {"false"}));
    arguments.declare(stringProperty(kOfxImageEffectPropThumbnailRender, {"false"}));
}

} // namespace

std::unique_ptr<PropertySet> describeInContextArguments(const std::string& context) {
    auto arguments = std::make_unique<PropertySet>("describe-in-context arguments");
    arguments->declare(stringProperty(kOfxImageEffectPropContext, {context}));
    return arguments;
}

std::unique_ptr<PropertySet> changeBracketArguments(const std::string& reason) {
    auto arguments = std::make_unique<PropertySet>("instance-changed bracket arguments");
    arguments->declare(stringProperty(kOfxPropChangeReason, {reason}));
    return arguments;
}

std::unique_ptr<PropertySet> instanceChangedArguments(const std::string& type,
                                                      const std::string& name,
                                                      const std::string& reason, double time) {
    auto arguments = std::make_unique<PropertySet>("instance-changed arguments");
    arguments->declare(stringProperty(kOfxPropType, {type}));
    arguments->declare(stringProperty(kOfxPropName, {name}));
    arguments->declare(stringProperty(kOfxPropChangeReason, {reason}));
    arguments->declare(doubleProperty(kOfxPropTime, {time}));
    arguments->declare(doubleProperty(kOfxImageEffectPropRenderScale, {1.0, 1.0}, 2));
    return arguments;
}

std::unique_ptr<PropertySet> sequenceRenderArguments(const RenderSettings& settings) {
    auto arguments = std::make_unique<PropertySet>("sequence render arguments");
    arguments->declare(doubleProperty(kOfxImageEffectPropFrameRange,
                                      {settings.firstFrame, settings.lastFrame}, 2));
    arguments->declare(doubleProperty(kOfxImageEffectPropFrameStep, {settings.frameStep}));
    arguments->declare(boolProperty(kOfxPropIsInteractive, settings.interactive ? 1 : 0));
    declareRenderContext(*arguments, settings);
    return arguments;
}

std::unique_ptr<PropertySet> renderArguments(const RenderSettings& settings, double time,
                                             const std::string& field, const OfxRectI& window) {
    auto arguments = std::make_unique<PropertySet>("render arguments");
    arguments->declare(doubleProperty(kOfxPropTime, {time}));
    arguments->declare(stringProperty(kOfxImageEffectPropFieldToRender, {field}));
    arguments->declare(intProperty(kOfxImageEffectPropRenderWindow,
                                   {window.x1, window.y1, window.x2, window.y2}, 4));
    arguments->declare(boolProperty(kOfxImageEffectPropRenderQualityDraft, 0));
    declareRenderContext(*arguments, settings);
    return arguments;
}

} // namespace ofxhost
