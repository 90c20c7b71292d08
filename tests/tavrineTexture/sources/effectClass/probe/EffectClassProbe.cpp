// Test tooling, not shipped: the probe effect (see ProbeControls.h) and its registration.

#include "ProbeControls.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"
#include "MorvelaneIdentity.h"
#include "morvelanev10_PluginFactory.h"
#include "tavrineTexturePlugin.h"

#include "platform/PathSeparator.h"
#include "vorCommon/ParamHelpers.h"

#include <cstring>
#include <exception>
#include <memory>
#include <set>
#include <string>

namespace effectClassProbe {

using VOR::morvelanev10_PluginFactory;
using VOR::tavrineTexturePlugin;

namespace {

class EffectClassProbe : public tavrineTexturePlugin {
public:
    explicit EffectClassProbe(OfxImageEffectHandle handle)
        : tavrineTexturePlugin(handle, morvelane::kPluginName, morvelane::kPluginVersionMajor,
                               morvelane::kPluginVersionMinor, morvelane::kPluginVersionPatch) {}

    void changedParam(const OFX::InstanceChangedArgs& args, const std::string& paramName) override {
        if (paramName == kBusyOn) {
            isLoadingPreset = true;
        } else if (paramName == kBusyOff) {
            isLoadingPreset = false;
        } else if (paramName == kBusyEdit) {
            paramChangedImpl(args, kBusyEditTarget, true);
        } else if (paramName == kListModules) {
            reportModules();
        }
        tavrineTexturePlugin::changedParam(args, paramName);
    }

protected:
    void renderImpl(const OFX::RenderArguments& args) override {
        if (!fetchBooleanParam(kRecordSettings)->getValue()) {
            tavrineTexturePlugin::renderImpl(args);
            return;
        }
        const VOR::MorvelaneModulesSettings settings = settingsAt(args.time);
        std::unique_ptr<OFX::Image> output(outputClip->fetchImage(args.time));
        if (!output) {
            throw OFX::Exception::Suite(kOfxStatFailed);
        }
        const OfxRectI& bounds = output->getBounds();
        if (bounds.x2 - bounds.x1 < kRecordPixels || bounds.y2 <= bounds.y1) {
            throw OFX::Exception::Suite(kOfxStatErrValue);
        }
        std::memcpy(output->getPixelData(), &settings, sizeof settings);
    }

private:
    template <class ModuleType> ModuleType* module(const std::string& name) const {
        const auto found = moduleMap.find(name);
        return found == moduleMap.end() ? nullptr : dynamic_cast<ModuleType*>(found->second.get());
    }

    // As the image processor builds it, without the render time and the render-scale flag.
    VOR::MorvelaneModulesSettings settingsAt(double time) const {
        VOR::MorvelaneModulesSettings settings;
        if (auto* global = module<VOR::GlobalSettingsModule>("globalSettings")) {
            global->getSettings(time, settings.globalSettings);
        }
        if (auto* freqSep = module<VOR::FreqSepModule>("freqSep")) {
            freqSep->getSettings(time, settings.freqSep);
        }
        if (auto* halation = module<VOR::HalationModule>("halation")) {
            halation->getSettings(time, settings.halation);
        }
        if (auto* diffusion = module<VOR::DiffusionModule>("diffusion")) {
            diffusion->getSettings(time, settings.diffusion);
        }
        if (auto* grain = module<VOR::GrainModule>("grain")) {
            grain->getSettings(time, settings.grain);
        }
        return settings;
    }

    void reportModules() {
        std::set<std::string> names;
        for (const auto& entry : moduleMap) {
            names.insert(entry.first);
        }
        std::string report = kModulesReport;
        for (const std::string& name : names) {
            report += " " + name;
        }
        sendMessage(OFX::Message::eMessageLog, kMessageId, report);
    }
};

class EffectClassProbeFactory : public morvelanev10_PluginFactory {
public:
    using morvelanev10_PluginFactory::morvelanev10_PluginFactory;

    void describeInContext(OFX::ImageEffectDescriptor& desc, OFX::ContextEnum context) override {
        for (const char* button : {kBusyOn, kBusyOff, kBusyEdit, kListModules}) {
            desc.definePushButtonParam(button)->setLabel(button);
        }
        desc.defineBooleanParam(kRecordSettings)->setLabel(kRecordSettings);
        try {
            morvelanev10_PluginFactory::describeInContext(desc, context);
        } catch (const std::exception&) {
            // The bundle path comes last; without it no instance could be made at all.
            const std::string bundlePath =
                desc.getPropertySet().propGetString(kOfxPluginPropFilePath) + kPathSeparator;
            addStringParam(desc, nullptr, "settings_bundleAbsPath", "", "", bundlePath, true);
        }
    }

    OFX::ImageEffect* createInstance(OfxImageEffectHandle handle, OFX::ContextEnum) override {
        return new EffectClassProbe(handle);
    }
};

} // namespace

} // namespace effectClassProbe

void OFX::Plugin::getPluginIDs(OFX::PluginFactoryArray& ids) {
    static effectClassProbe::EffectClassProbeFactory factory(morvelane::kPluginIdentifier,
                                                             morvelane::kFactoryVersionMajor,
                                                             morvelane::kFactoryVersionMinor);
    ids.push_back(&factory);
}
