#include "LookModuleCreation.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"

#include "vorCommon/PresetChoice.h"
#include "vorCommon/PresetNames.h"

#include <string>

namespace {

// Fetches the parameters of one module, the common ones by the module name, its own by their
// declarations. Modules are built with braced initialisers, which fetch their arguments left to
// right, so a refused parameter is always the first refused.
class ModuleParams {
public:
    ModuleParams(VOR::BasePlugin& plugin, std::string moduleName)
        : plugin(plugin), moduleName(std::move(moduleName)) {}

    template <class Settings>
    OFX::BooleanParam* boolean(const VOR::LookParam<Settings>& param) const {
        return plugin.fetchBooleanParam(param.name());
    }
    template <class Settings> OFX::IntParam* integer(const VOR::LookParam<Settings>& param) const {
        return plugin.fetchIntParam(param.name());
    }
    template <class Settings>
    OFX::DoubleParam* number(const VOR::LookParam<Settings>& param) const {
        return plugin.fetchDoubleParam(param.name());
    }
    template <class Settings>
    OFX::ChoiceParam* choice(const VOR::LookParam<Settings>& param) const {
        return plugin.fetchChoiceParam(param.name());
    }

    OFX::BooleanParam* enabled() const { return plugin.fetchBooleanParam(moduleName + "_enabled"); }
    // Without string-valued choices the module finds its plain preset menu itself.
    OFX::StrChoiceParam* preset() const {
        return VOR::hostHasStringChoices()
                   ? plugin.fetchStrChoiceParam(VOR::modulePresetName(moduleName))
                   : nullptr;
    }
    OFX::StringParam* lastPreset() const {
        return plugin.fetchStringParam(VOR::lastPresetName(VOR::modulePresetName(moduleName)));
    }
    OFX::StrChoiceParam* recallPreset() const {
        return VOR::hostHasStringChoices() ? plugin.fetchStrChoiceParam(VOR::recallPresetName(
                                                 VOR::modulePresetName(moduleName)))
                                           : nullptr;
    }

private:
    VOR::BasePlugin& plugin;
    std::string moduleName;
};

} // namespace

std::unique_ptr<VOR::Module> createGlobalSettingsModule(VOR::BasePlugin& plugin) {
    return std::unique_ptr<VOR::Module>(new VOR::GlobalSettingsModule{
        &plugin,
        plugin.fetchBooleanParam(VOR::globalSettingsParams::cmsEnabled),
        plugin.fetchChoiceParam(VOR::globalSettingsParams::cmsChoices),
        plugin.fetchBooleanParam(VOR::globalSettingsParams::rgcEnabled),
        plugin.fetchChoiceParam(VOR::globalSettingsParams::resolution),
        plugin.fetchDoubleParam(VOR::globalSettingsParams::resolutionCustom),
        plugin.fetchBooleanParam(VOR::globalSettingsParams::roiEnabled),
        plugin.fetchChoiceParam(VOR::globalSettingsParams::roi),
        plugin.fetchDoubleParam(VOR::globalSettingsParams::roiCustom),
        plugin.fetchDoubleParam(VOR::globalSettingsParams::roiZoom),
        plugin.fetchDoubleParam(VOR::globalSettingsParams::roiOffsetWidth),
        plugin.fetchDoubleParam(VOR::globalSettingsParams::roiOffsetHeight),
        plugin.fetchBooleanParam(VOR::globalSettingsParams::roiShow),
    });
}

std::unique_ptr<VOR::Module> createFreqSepModule(VOR::BasePlugin& plugin) {
    const ModuleParams p(plugin, "freqSep");
    return std::unique_ptr<VOR::Module>(new VOR::FreqSepModule{
        &plugin,
        p.enabled(),
        p.preset(),
        p.lastPreset(),
        p.recallPreset(),
        p.number(VOR::freqSepParams::gain1_1),
        p.number(VOR::freqSepParams::gain1_2),
        p.number(VOR::freqSepParams::gain1_4),
        p.number(VOR::freqSepParams::gain1_8),
        p.number(VOR::freqSepParams::gain1_16),
        p.number(VOR::freqSepParams::gain1_32),
        p.number(VOR::freqSepParams::threshold),
        p.boolean(VOR::freqSepParams::showZone),
        p.integer(VOR::freqSepParams::showZoneInt),
        p.number(VOR::freqSepParams::blur1_1),
        p.number(VOR::freqSepParams::blur1_2),
        p.number(VOR::freqSepParams::blur1_4),
        p.number(VOR::freqSepParams::blur1_8),
        p.number(VOR::freqSepParams::blur1_16),
        p.number(VOR::freqSepParams::blur1_32),
        p.boolean(VOR::freqSepParams::toneSelectBool),
        p.number(VOR::freqSepParams::toneSelectVal),
        p.number(VOR::freqSepParams::toneSelectGamma),
        p.number(VOR::freqSepParams::lumaBlend),
    });
}

std::unique_ptr<VOR::Module> createHalationModule(VOR::BasePlugin& plugin) {
    const ModuleParams p(plugin, "halation");
    return std::unique_ptr<VOR::Module>(new VOR::HalationModule{
        &plugin,
        p.enabled(),
        p.preset(),
        p.lastPreset(),
        p.recallPreset(),
        p.number(VOR::halationParams::spatialStrength),
        p.number(VOR::halationParams::blend),
        p.number(VOR::halationParams::deltaSat),
        p.number(VOR::halationParams::deltaHue),
        p.number(VOR::halationParams::deltaBrightness),
        p.number(VOR::halationParams::highlightSeparation),
        p.boolean(VOR::halationParams::showSelection),
    });
}

std::unique_ptr<VOR::Module> createDiffusionModule(VOR::BasePlugin& plugin) {
    const ModuleParams p(plugin, "diffusion");
    return std::unique_ptr<VOR::Module>(new VOR::DiffusionModule{
        &plugin,
        p.enabled(),
        p.preset(),
        p.lastPreset(),
        p.recallPreset(),
        p.number(VOR::diffusionParams::radius),
        p.number(VOR::diffusionParams::strength),
        p.number(VOR::diffusionParams::halo_vs_flare),
        p.boolean(VOR::diffusionParams::enhanceEnabled),
        p.number(VOR::diffusionParams::highlightSeparation),
        p.number(VOR::diffusionParams::saturationBoost),
        p.number(VOR::diffusionParams::colorTemp),
    });
}

std::unique_ptr<VOR::Module> createGrainModule(VOR::BasePlugin& plugin) {
    const ModuleParams p(plugin, "grain");
    return std::unique_ptr<VOR::Module>(new VOR::GrainModule{
        &plugin,
        p.enabled(),
        p.preset(),
        p.lastPreset(),
        p.recallPreset(),
        p.number(VOR::grainParams::grainSpatialGlobalOffset),
        p.number(VOR::grainParams::grainCorrelationCoeff),
        p.number(VOR::grainParams::grainSize),
        p.integer(VOR::grainParams::grainSeed),
        p.number(VOR::grainParams::grainLuma0),
        p.number(VOR::grainParams::grainLuma1),
        p.number(VOR::grainParams::grainLuma2),
        p.number(VOR::grainParams::grainLuma3),
        p.number(VOR::grainParams::grainLuma4),
        p.number(VOR::grainParams::grainEdgeBlend),
        p.number(VOR::grainParams::grainEdgeBlur),
        p.number(VOR::grainParams::grainBlend),
        p.number(VOR::grainParams::grainGlobalSat),
        p.choice(VOR::grainParams::grainCuratedColorsChoice),
        p.number(VOR::grainParams::grainCuratedBlend),
        p.number(VOR::grainParams::grainTetraHueR),
        p.number(VOR::grainParams::grainTetraHueG),
        p.number(VOR::grainParams::grainTetraHueB),
        p.number(VOR::grainParams::grainTetraHueC),
        p.number(VOR::grainParams::grainTetraHueM),
        p.number(VOR::grainParams::grainTetraHueY),
        p.number(VOR::grainParams::grainTetraSatR),
        p.number(VOR::grainParams::grainTetraSatG),
        p.number(VOR::grainParams::grainTetraSatB),
        p.number(VOR::grainParams::grainTetraSatC),
        p.number(VOR::grainParams::grainTetraSatM),
        p.number(VOR::grainParams::grainTetraSatY),
        p.number(VOR::grainParams::grainSeparationStrength),
        p.number(VOR::grainParams::grainSeparationPivot),
        p.boolean(VOR::grainParams::grainVisuEnabled),
        p.choice(VOR::grainParams::grainVisualizeOptions),
        p.number(VOR::grainParams::grainVisuSolid),
        p.integer(VOR::grainParams::grainTimeStep),
        p.integer(VOR::grainParams::grainTimeOffset),
    });
}
