/*
 * Is the effect instance that builds the look modules in table order, counts live instances so the
 * last one to go releases every idle render context, and checks a frame's images before handing
 * them with the modules and settings to a per-frame processor. Parameter changes go to each module
 * whose name prefixes the parameter's name. The grain's curated colour choice and its tetra values
 * are linked both ways, with syncingCuratedColors set while one side is written so that the
 * notifications of that write do not write back.
 */
#include "tavrineTexturePlugin.h"

#include "GrainModule.h"
#include "LookModuleCreation.h"
#include "tavrineTextureProcessor.h"

#include "gpuRuntime/backend.h"
#include "processors/cuda/CudaDevice.h"
#include "processors/cuda/RenderContexts.h"
#include "vorCommon/HostMessages.h"
#include "vorCommon/ScopedFlag.h"

#include <atomic>
#include <exception>
#include <memory>

namespace VOR {

namespace {

// The key looked up in the module map, which holds each module under the name it reports itself.
constexpr char kGrainModuleName[] = "grain";
// Compared with the whole parameter name, not as a prefix.
constexpr char kGrainResetName[] = "grain_trigger_reset";

// One step of the module creation and the log texts of its failures. Steps with a suite text
// tell apart the failures of the host's property and parameter calls; the others log one text.
struct ModuleStep {
    // Builds one module from the instance; it may throw, which ends the creation.
    std::unique_ptr<VOR::Module> (*create)(VOR::BasePlugin&);
    const char* failure;
    // Only `suiteFailure` is checked, so a step either sets all three texts or none.
    const char* propertyFailure = nullptr;
    const char* suiteFailure = nullptr;
    const char* typeRequestFailure = nullptr;
};

// In the order the modules are built; a failure ends the creation there.
const ModuleStep kModuleSteps[] = {
    {createGlobalSettingsModule, "Could not create GlobalSettings module"},
    {createFreqSepModule, "Could not create freq sep module",
     "Could not create freq sep module, property unknown: ", "Could not create freq sep module: ",
     "Could not create freq sep module, type request: "},
    {createHalationModule, "Could not create halation module"},
    {createDiffusionModule, "ERROR could not create diffusion module"},
    {createGrainModule, "Could not create grain module",
     "Could not create grain module, property unknown: ", "Could not create grain module: ",
     "Could not create grain module, type request: "},
};

// For the grain step a Suite exception gives "Could not create grain module: " followed by the
// host status's text; any other exception type, or a step without suite texts, gets the general
// text and what().
std::string failureLine(const ModuleStep& step, const std::exception& failure) {
    if (step.suiteFailure != nullptr) {
        if (dynamic_cast<const OFX::Exception::PropertyValueIllegalToHost*>(&failure) != nullptr) {
            return step.propertyFailure + std::string(failure.what());
        }
        if (const auto* suite = dynamic_cast<const OFX::Exception::Suite*>(&failure)) {
            return step.suiteFailure + std::string(OFX::mapStatusToString(suite->status()));
        }
        if (dynamic_cast<const OFX::Exception::TypeRequest*>(&failure) != nullptr) {
            return step.typeRequestFailure + std::string(failure.what());
        }
    }
    return step.failure + std::string(failure.what());
}

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Shared by every instance across threads.
std::atomic<int> liveInstances{0};

} // namespace

tavrineTexturePlugin::tavrineTexturePlugin(OfxImageEffectHandle handle,
                                           const std::string& pluginName, std::int32_t versionMajor,
                                           std::int32_t versionMinor, std::int32_t versionPatch)
    : VOR::BasePlugin(handle, pluginName, versionMajor, versionMinor, versionPatch),
      gpuProblem(pluginName) {
    // Counted before the modules are built, matching the decrement in the destructor.
    ++liveInstances;
    createModules();
    // An empty text means the current device raises no problem.
    const std::string problem = cudaDeviceProblem(currentDevice());
    if (!problem.empty()) {
        Logger::log("GPU: " + problem, LogLevel::error, false);
        gpuProblem.show(*this, problem);
    }
}

tavrineTexturePlugin::~tavrineTexturePlugin() {
    // The pre-decrement yields the new count, so only the instance that brings it to 0 releases.
    if (--liveInstances == 0) {
        releaseRenderContexts();
    }
}

// An interactive host may end a sequence after every frame, so only a finished batch render
// gives back everything idle.
void tavrineTexturePlugin::endSequenceRender(const OFX::EndSequenceRenderArguments& args) {
    if (args.isInteractive) {
        releaseStaleRenderContexts();
    } else {
        releaseRenderContexts();
    }
}

void tavrineTexturePlugin::createModules() {
    for (const ModuleStep& step : kModuleSteps) {
        try {
            std::unique_ptr<VOR::Module> module = step.create(*this);
            const std::string moduleName = module->getName();
            // The map key comes from the module itself, not from the step.
            moduleMap.emplace(moduleName, std::move(module));
        } catch (const std::exception& failure) {
            Logger::log(failureLine(step, failure), LogLevel::error, false);
            // Later steps are skipped; modules already in the map stay.
            return;
        }
    }
}

void tavrineTexturePlugin::renderImpl(const OFX::RenderArguments& args) {
    // A fresh processor per render, so nothing carries over between frames.
    tavrineTextureProcessor processor(*this);
    setupAndProcess(processor, args);
}

void tavrineTexturePlugin::setupAndProcess(tavrineTextureProcessor& processor,
                                           const OFX::RenderArguments& args) {
    // Declared in this order, the source is released before the destination.
    const std::unique_ptr<OFX::Image> destination(outputClip->fetchImage(args.time));
    const std::unique_ptr<OFX::Image> source(sourceClip->fetchImage(args.time));
    // When both images are missing the message names the output image.
    if (destination == nullptr || source == nullptr) {
        VOR::reportRefusal(getHandle(), destination == nullptr
                                            ? "Render refused: the host gave no output image"
                                            : "Render refused: the host gave no source image");
        throw OFX::Exception::Suite(kOfxStatFailed);
    }
    if (destination->getPixelDepth() != source->getPixelDepth() ||
        destination->getPixelComponents() != source->getPixelComponents()) {
        VOR::reportRefusal(getHandle(), "Render refused: the source and output images differ in "
                                        "pixel depth or components");
        throw OFX::Exception::Suite(kOfxStatErrValue);
    }

    processor.setDstImg(destination.get());
    processor.setSrcImg(source.get());
    processor.setGPURenderArgs(args);
    processor.setRenderWindow(args.renderWindow);
    processor.setTime(args.time);
    // True if either axis is scaled down: 0.5 by 1.0 gives true.
    processor.setRenderScaleBelowOne(args.renderScale.x < 1.0 || args.renderScale.y < 1.0);
    processor.setGpuProblemMessage(&gpuProblem);
    // Every module is offered; the processor ignores names it does not know.
    for (const auto& [moduleName, module] : moduleMap) {
        processor.setModule(module.get(), moduleName);
    }

    // Reading and clearing in one step exports a request once even if two renders race.
    if (exportRequested.exchange(false)) {
        exportPreset(args.time);
    }

    // In the OFX support library this picks the CUDA, OpenCL or CPU path from the render arguments
    // set above.
    processor.process();
}

void tavrineTexturePlugin::changedParam(const OFX::InstanceChangedArgs& args,
                                        const std::string& paramName) {
    try {
        // While a preset loads, the curated colour link is not followed.
        if (isLoadingPreset) {
            VOR::BasePlugin::changedParam(args, paramName);
        } else if (paramName == kGrainResetName) {
            // The reset writes both sides to their defaults, which already agree.
            const VOR::ScopedFlag syncing(syncingCuratedColors);
            // The reset's writes notify this method again while the flag is set, so
            // followCuratedColorChoice returns at once for each.
            VOR::BasePlugin::changedParam(args, paramName);
        } else {
            followCuratedColorChoice(paramName);
            VOR::BasePlugin::changedParam(args, paramName);
        }
    } catch (const std::exception& failure) {
        // The host only learns a status; the log says which change failed and why.
        Logger::log("Change of parameter " + paramName +
                        " failed: " + OFX::describeException(failure),
                    LogLevel::error, false);
        // Rethrown so the host still receives the failure status.
        throw;
    }
}

void tavrineTexturePlugin::followCuratedColorChoice(const std::string& paramName) {
    const auto found = moduleMap.find(kGrainModuleName);
    // Also returns when grain creation never ran because an earlier module failed.
    if (syncingCuratedColors || found == moduleMap.end()) {
        return;
    }
    auto& grain = static_cast<VOR::GrainModule&>(*found->second);
    // A substring match, checked before the tetra one, so a name containing both counts as a
    // choice change.
    if (contains(paramName, "grainCuratedColorsChoice")) {
        const VOR::ScopedFlag syncing(syncingCuratedColors);
        int choice = 0;
        fetchChoiceParam(VOR::grainParams::grainCuratedColorsChoice.name())->getValue(choice);
        // The flag set above keeps the notifications of the colour writes from resetting the
        // choice to advanced.
        grain.setCuratedColors(choice);
    } else if (contains(paramName, "grainTetra")) {
        const VOR::ScopedFlag syncing(syncingCuratedColors);
        // Editing any tetra value marks the choice as advanced; the flag keeps that write's
        // notification from applying curated colours over the edit.
        fetchChoiceParam(VOR::grainParams::grainCuratedColorsChoice.name())
            ->setValue(VOR::kCuratedAdvancedOption);
    }
}

void tavrineTexturePlugin::paramChangedImpl(const OFX::InstanceChangedArgs&,
                                            const std::string& paramName, bool isLoadingPreset) {
    for (const auto& [moduleName, module] : moduleMap) {
        // "grain_trigger_reset" starts with "grain", so it reaches the grain module; a name
        // shorter than the module's never matches.
        if (paramName.compare(0, moduleName.size(), moduleName) == 0) {
            module->changedParam(paramName, isLoadingPreset, presetGlobalParam);
        }
    }
}

} // namespace VOR
