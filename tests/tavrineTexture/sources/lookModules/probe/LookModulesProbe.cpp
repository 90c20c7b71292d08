// Test tooling, not shipped: the probe effect (see ProbeControls.h) and its registration. It
// builds the modules as the effect does, with their parameters fetched from the instance.

#include "ProbeControls.h"

#include "DefaultLook.h"
#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GrainModule.h"
#include "HalationModule.h"
#include "LookModuleCreation.h"
#include "MorvelaneIdentity.h"
#include "morvelanev10_PluginFactory.h"

#include "vorCommon/BasePlugin.h"

#include <cstring>
#include <memory>
#include <string>

namespace lookModulesProbe {

using VOR::morvelanev10_PluginFactory;

namespace {

class LookModulesProbe : public VOR::BasePlugin {
public:
    explicit LookModulesProbe(OfxImageEffectHandle handle)
        : VOR::BasePlugin(handle, morvelane::kPluginName, morvelane::kPluginVersionMajor,
                          morvelane::kPluginVersionMinor, morvelane::kPluginVersionPatch) {
        // Modules are stored under their own names; settingsAt, module and paramChangedImpl look
        // them up as freqSep, halation, diffusion and grain.
        addModule(createFreqSepModule(*this));
        addModule(createHalationModule(*this));
        addModule(createDiffusionModule(*this));
        addModule(createGrainModule(*this));
    }

protected:
    void renderImpl(const OFX::RenderArguments& args) override {
        // While the probe's boolean is on at the render time, the modules are bypassed and the
        // record from defaultLookSettings is written instead.
        const VOR::MorvelaneModulesSettings settings =
            fetchBooleanParam(kRenderDefaultLook)->getValueAtTime(args.time)
                ? VOR::defaultLookSettings()
                : settingsAt(args.time);
        std::unique_ptr<OFX::Image> output(outputClip->fetchImage(args.time));
        if (!output) {
            throw OFX::Exception::Suite(kOfxStatFailed);
        }
        const OfxRectI& bounds = output->getBounds();
        // The record fills whole pixels of four floats, so the image must be at least
        // kRecordPixels wide and at least one row high; otherwise the render fails.
        if ((bounds.x2 - bounds.x1) < kRecordPixels || bounds.y2 <= bounds.y1) {
            throw OFX::Exception::Suite(kOfxStatErrValue);
        }
        // The record's raw bytes go to the start of the pixel data, and a test copies them back
        // out with memcpy.
        std::memcpy(output->getPixelData(), &settings, sizeof settings);
    }

    void paramChangedImpl(const OFX::InstanceChangedArgs&, const std::string& paramName,
                          bool isLoadingPreset) override {
        // The probe's two buttons call setCuratedColors on the grain module with choice 0 or
        // choice 1.
        if (paramName == kCurated35mmAButton) {
            module<VOR::GrainModule>("grain").setCuratedColors(0);
        } else if (paramName == kCuratedAdvancedButton) {
            module<VOR::GrainModule>("grain").setCuratedColors(1);
        }
        // Each module whose name begins the parameter name gets the change; for example,
        // grain_grainSize reaches the grain module.
        for (const auto& [name, lookModule] : moduleMap) {
            if (paramName.rfind(name, 0) == 0) {
                lookModule->changedParam(paramName, isLoadingPreset, presetGlobalParam);
            }
        }
    }

    // Nothing happens after a preset load.
    void presetLoadedImpl() override {}

private:
    void addModule(std::unique_ptr<VOR::Module> module) {
        const std::string name = module->getName();
        // A second module with the same name would replace the first.
        moduleMap[name] = std::move(module);
    }

    template <class ModuleType> ModuleType& module(const std::string& name) const {
        // at throws std::out_of_range for an unknown name, and a dynamic_cast to a reference
        // throws std::bad_cast if the module has a different type.
        return dynamic_cast<ModuleType&>(*moduleMap.at(name));
    }

    // In the image processor's order; the processor adds the render time.
    VOR::MorvelaneModulesSettings settingsAt(double time) const {
        // Default-constructed, so any part that no module fills, such as globalSettings, keeps the
        // record's own defaults.
        VOR::MorvelaneModulesSettings settings;
        module<VOR::FreqSepModule>("freqSep").getSettings(time, settings.freqSep);
        module<VOR::HalationModule>("halation").getSettings(time, settings.halation);
        module<VOR::DiffusionModule>("diffusion").getSettings(time, settings.diffusion);
        module<VOR::GrainModule>("grain").getSettings(time, settings.grain);
        return settings;
    }
};

class LookModulesProbeFactory : public morvelanev10_PluginFactory {
public:
    using morvelanev10_PluginFactory::morvelanev10_PluginFactory;

    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
        // The full base description comes first, and the probe's three parameters are appended
        // after it.
        morvelanev10_PluginFactory::describeInContext(desc, context);
        for (const char* button : {kCurated35mmAButton, kCuratedAdvancedButton}) {
            desc.definePushButtonParam(button)->setLabel(button);
        }
        desc.defineBooleanParam(kRenderDefaultLook)->setLabel(kRenderDefaultLook);
    }

    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        // Every context gets the same probe type.
        return new LookModulesProbe(handle);
    }
};

} // namespace

} // namespace lookModulesProbe

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    // A function-local static, built on the first call, whose address stays valid for as long as
    // the host holds it.
    static lookModulesProbe::LookModulesProbeFactory factory(morvelane::kPluginIdentifier,
                                                             morvelane::kFactoryVersionMajor,
                                                             morvelane::kFactoryVersionMinor);
    ids.push_back(&factory);
}
