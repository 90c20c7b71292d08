#include "morvelanev10_PluginFactory.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"
#include "MorvelaneIdentity.h"
#include "processors/cuda/CudaRenderContexts.h"
#include "tavrineTexturePlugin.h"

#include "platform/PathSeparator.h"
#include "vorCommon/ParamHelpers.h"
#include "vorCommon/PresetParams.h"

namespace {

void defineClips(OFX::ImageEffectDescriptor& desc) {
    OFX::ClipDescriptor* source = desc.defineClip(kOfxImageEffectSimpleSourceClipName);
    source->addSupportedComponent(OFX::ePixelComponentRGBA);
    source->setTemporalClipAccess(false);
    source->setSupportsTiles(false);
    source->setIsMask(false);

    // The render refuses an output that is not RGBA.
    OFX::ClipDescriptor* output = desc.defineClip(kOfxImageEffectOutputClipName);
    output->addSupportedComponent(OFX::ePixelComponentRGBA);
    output->addSupportedComponent(OFX::ePixelComponentAlpha);
    output->setSupportsTiles(false);
}

// The factory presets are found from this hidden value, which every instance reads back.
void defineBundlePathParam(OFX::ImageEffectDescriptor& desc) {
    const std::string bundlePath =
        desc.getPropertySet().propGetString(kOfxPluginPropFilePath) + kPathSeparator;
    addStringParam(desc, nullptr, "settings_bundleAbsPath", "", "", bundlePath, true);
}

} // namespace

void morvelanev10_PluginFactory::describe(OFX::ImageEffectDescriptor& desc) {
    // Short and long labels and the description are not raised: hosts may not know them.
    desc.setLabels(morvelane::kPluginLabel, morvelane::kPluginLabel, morvelane::kPluginLabel);
    desc.setPluginGrouping(morvelane::kPluginGrouping);
    desc.setPluginDescription(morvelane::kPluginDescription);
    desc.addSupportedContext(OFX::eContextFilter);
    desc.addSupportedContext(OFX::eContextGeneral);
    desc.addSupportedBitDepth(OFX::eBitDepthFloat);
    desc.setSingleInstance(false);
    desc.setHostFrameThreading(false);
    desc.setSupportsMultiResolution(false);
    desc.setSupportsTiles(false);
    desc.setTemporalClipAccess(false);
    desc.setRenderTwiceAlways(false);
    desc.setSupportsMultipleClipPARs(false);
    desc.setSupportsOpenCLBuffersRender(false);
    desc.setSupportsCudaRender(true);
    desc.setSupportsCudaStream(true);
    desc.getPropertySet().propSetString(kOfxImageEffectPropNoSpatialAwareness, "false");
}

void morvelanev10_PluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc,
                                                   OFX::ContextEnum) {
    defineClips(desc);
    OFX::GroupParamDescriptor* childPresets = addGlobalPresetGroup(desc);
    VOR::GlobalSettingsModule::describe(desc);
    VOR::FreqSepModule::describe(desc, childPresets);
    VOR::HalationModule::describe(desc, childPresets);
    VOR::DiffusionModule::describe(desc, childPresets);
    VOR::GrainModule::describe(desc, childPresets);
    defineBundlePathParam(desc);
}

OFX::ImageEffect* morvelanev10_PluginFactory::createInstance(OfxImageEffectHandle handle,
                                                             OFX::ContextEnum) {
    return new tavrineTexturePlugin(handle, morvelane::kPluginName, morvelane::kPluginVersionMajor,
                                    morvelane::kPluginVersionMinor, morvelane::kPluginVersionPatch);
}

void morvelanev10_PluginFactory::unload() {
    releaseRenderContexts();
}
