#include "morvelanev10_PluginFactory.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"
#include "MorvelaneIdentity.h"
#include "processors/cuda/RenderContexts.h"
#include "tavrineTexturePlugin.h"
#include "gpuRuntime/backend.h"

#include "platform/PathSeparator.h"
#include "vorCommon/ParamHelpers.h"
#include "vorCommon/Logger.h"
#include "vorCommon/PresetParams.h"

#include "ofxsLog.h"

#include <exception>
#include <string>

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

void describeEffect(OFX::ImageEffectDescriptor& desc) {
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
    // Where device memory is host memory the effect renders the host's own images and could only
    // refuse a host's device pointers and stream, so it declares CUDA only on a real GPU runtime.
    const bool cudaRender = !deviceMemoryIsHostMemory();
    desc.setSupportsCudaRender(cudaRender);
    desc.setSupportsCudaStream(cudaRender);
    desc.setNoSpatialAwareness(false);
}

// Before any instance exists there is no instance logger: the line goes to the process log
// (kept only while a log file is open) and the support layer's debug log.
void logDescriptionFailure(const std::string& where, const std::exception& failure) {
    const std::string line =
        "Could not describe the effect" + where + ": " + OFX::describeException(failure);
    Logger::log(line, LogLevel::error, false);
    OFX::Log::print("%s", line.c_str());
}

} // namespace

void morvelanev10_PluginFactory::describe(OFX::ImageEffectDescriptor& desc) {
    try {
        describeEffect(desc);
    } catch (const std::exception& failure) {
        logDescriptionFailure("", failure);
        throw;
    }
}

void morvelanev10_PluginFactory::describeInContext(OFX::ImageEffectDescriptor& desc,
                                                   OFX::ContextEnum context) {
    try {
        defineClips(desc);
        OFX::GroupParamDescriptor* childPresets = addGlobalPresetGroup(desc);
        VOR::GlobalSettingsModule::describe(desc);
        VOR::FreqSepModule::describe(desc, childPresets);
        VOR::HalationModule::describe(desc, childPresets);
        VOR::DiffusionModule::describe(desc, childPresets);
        VOR::GrainModule::describe(desc, childPresets);
        defineBundlePathParam(desc);
    } catch (const std::exception& failure) {
        logDescriptionFailure(
            std::string(" in the ") + OFX::mapContextEnumToString(context) + " context", failure);
        throw;
    }
}

OFX::ImageEffect* morvelanev10_PluginFactory::createInstance(OfxImageEffectHandle handle,
                                                             OFX::ContextEnum) {
    return new tavrineTexturePlugin(handle, morvelane::kPluginName, morvelane::kPluginVersionMajor,
                                    morvelane::kPluginVersionMinor, morvelane::kPluginVersionPatch);
}

void morvelanev10_PluginFactory::unload() {
    releaseRenderContexts();
}
