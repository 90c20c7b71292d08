#include "ofxhost/HostDescription.h"

#include "ofxhost/PropertySet.h"

#include <ofxGPURender.h>
#include <ofxImageEffect.h>
#include <ofxParam.h>

namespace ofxhost {

void declareHostDescription(PropertySet& properties) {
    properties.declare(stringProperty(kOfxPropType, {kOfxTypeImageEffectHost}));
    properties.declare(stringProperty(kOfxPropName, {"morvelane.ofxhost"}));
    properties.declare(stringProperty(kOfxPropLabel, {"Morvelane test host"}));
    properties.declare(intProperty(kOfxPropAPIVersion, {1, 5}, 0));
    properties.declare(intProperty(kOfxPropVersion, {1, 0, 0}, 0));
    properties.declare(stringProperty(kOfxPropVersionLabel, {"1.0"}));
    properties.declare(boolProperty(kOfxImageEffectHostPropIsBackground, 1));
    // No interact suite is served, so neither overlays nor custom parameter interacts.
    properties.declare(boolProperty(kOfxImageEffectPropSupportsOverlays, 0));
    properties.declare(boolProperty(kOfxImageEffectPropSupportsMultiResolution, 1));
    properties.declare(boolProperty(kOfxImageEffectPropSupportsTiles, 1));
    properties.declare(boolProperty(kOfxImageEffectPropTemporalClipAccess, 1));
    // Frames are RGBA only, in float or, for plug-ins that take no float, 16 or 8 bits.
    properties.declare(
        stringProperty(kOfxImageEffectPropSupportedComponents, {kOfxImageComponentRGBA}, 0));
    properties.declare(stringProperty(kOfxImageEffectPropSupportedContexts,
                                      {kOfxImageEffectContextFilter, kOfxImageEffectContextGeneral},
                                      0));
    properties.declare(stringProperty(kOfxImageEffectPropSupportedPixelDepths,
                                      {kOfxBitDepthFloat, kOfxBitDepthShort, kOfxBitDepthByte}, 0));
    properties.declare(boolProperty(kOfxImageEffectPropSupportsMultipleClipDepths, 0));
    properties.declare(boolProperty(kOfxImageEffectPropSupportsMultipleClipPARs, 0));
    properties.declare(boolProperty(kOfxImageEffectPropSetableFrameRate, 0));
    properties.declare(boolProperty(kOfxImageEffectPropSetableFielding, 0));
    // Frames of a sequence are always rendered in order on one instance.
    properties.declare(intProperty(kOfxImageEffectInstancePropSequentialRender, {1}));
    properties.declare(boolProperty(kOfxParamHostPropSupportsStringAnimation, 0));
    properties.declare(boolProperty(kOfxParamHostPropSupportsCustomInteract, 0));
    properties.declare(boolProperty(kOfxParamHostPropSupportsChoiceAnimation, 0));
    properties.declare(boolProperty(kOfxParamHostPropSupportsBooleanAnimation, 0));
    properties.declare(boolProperty(kOfxParamHostPropSupportsCustomAnimation, 0));
    properties.declare(boolProperty(kOfxParamHostPropSupportsStrChoice, 1));
    properties.declare(boolProperty(kOfxParamHostPropSupportsStrChoiceAnimation, 0));
    properties.declare(boolProperty(kOfxParamHostPropSupportsParametricAnimation, 0));
    properties.declare(intProperty(kOfxParamHostPropMaxParameters, {-1}));
    properties.declare(intProperty(kOfxParamHostPropMaxPages, {0}));
    properties.declare(intProperty(kOfxParamHostPropPageRowColumnCount, {0, 0}, 2));
    properties.declare(pointerProperty(kOfxPropHostOSHandle));
    properties.declare(stringProperty(kOfxImageEffectPropOpenCLRenderSupported, {"false"}));
    properties.declare(stringProperty(kOfxImageEffectPropOpenCLSupported, {"false"}));
    properties.declare(stringProperty(kOfxImageEffectPropCudaRenderSupported, {"true"}));
    properties.declare(stringProperty(kOfxImageEffectPropCudaStreamSupported, {"true"}));
    properties.declare(stringProperty(kOfxImageEffectPropMetalRenderSupported, {"false"}));
    properties.declare(stringProperty(kOfxImageEffectPropOpenGLRenderSupported, {"false"}));
    properties.declare(stringProperty(kOfxImageEffectPropCPURenderSupported, {"true"}));
    properties.declare(boolProperty(kOfxImageEffectPropRenderQualityDraft, 0));
    properties.declare(
        stringProperty(kOfxImageEffectHostPropNativeOrigin, {kOfxHostNativeOriginBottomLeft}));
}

} // namespace ofxhost
