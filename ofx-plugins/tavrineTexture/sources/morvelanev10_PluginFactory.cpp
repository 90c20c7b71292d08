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

#include "platform/LoadedLibrary.h"
#include "platform/PathSeparator.h"
#include "vorCommon/HostMessages.h"
#include "vorCommon/ParamHelpers.h"
#include "vorCommon/Logger.h"
#include "vorCommon/PresetParams.h"

#include <exception>
#include <string>

namespace VOR {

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

// The bundle that holds the loaded binary: bundle, "Contents", architecture, binary.
std::string bundleOfLoadedLibrary() {
    std::string path = loadedLibraryPath();
    for (int level = 0; level < 3 && !path.empty(); ++level) {
        const std::string::size_type cut = path.find_last_of(kPathSeparator);
        path = cut == std::string::npos ? std::string() : path.substr(0, cut);
    }
    return path;
}

// The standard has the host write the bundle path, but some hosts never do; the loaded binary
// knows where it lies.
std::string bundlePathOf(OFX::ImageEffectDescriptor& desc) {
    std::string bundlePath = desc.getPropertySet().propGetString(kOfxPluginPropFilePath, false);
    if (bundlePath.empty()) {
        bundlePath = bundleOfLoadedLibrary();
    }
    if (bundlePath.empty()) {
        throw OFX::Exception::HostInadequate(
            "no bundle path (OfxPluginPropFilePath), and the plug-in binary's own path is unknown");
    }
    return bundlePath;
}

// The factory presets are found from this hidden value, which every instance reads back.
void defineBundlePathParam(OFX::ImageEffectDescriptor& desc) {
    addStringParam(desc, nullptr, "settings_bundleAbsPath", "", "",
                   bundlePathOf(desc) + kPathSeparator, true);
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

// Before any instance exists the host's message suite takes no instance; the log keeps the line
// once a log file is open.
void reportDescriptionFailure(const std::string& where, const std::exception& failure) {
    VOR::reportRefusal(nullptr, "Could not describe the effect" + where + ": " +
                                    OFX::describeException(failure));
}

} // namespace

void morvelanev10_PluginFactory::describe(OFX::ImageEffectDescriptor& desc) {
    try {
        describeEffect(desc);
    } catch (const std::exception& failure) {
        reportDescriptionFailure("", failure);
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
        reportDescriptionFailure(
            std::string(" in the ") + OFX::mapContextEnumToString(context) + " context", failure);
        throw;
    }
}

OFX::ImageEffect* morvelanev10_PluginFactory::createInstance(OfxImageEffectHandle handle,
                                                             OFX::ContextEnum) {
    try {
        return new tavrineTexturePlugin(
            handle, morvelane::kPluginName, morvelane::kPluginVersionMajor,
            morvelane::kPluginVersionMinor, morvelane::kPluginVersionPatch);
    } catch (const std::exception& failure) {
        VOR::reportRefusal(handle, "Could not create the effect instance: " +
                                       OFX::describeException(failure));
        throw;
    }
}

void morvelanev10_PluginFactory::unload() {
    releaseRenderContexts();
}

} // namespace VOR
