#include "LookModuleCreation.h"

#include "DiffusionModule.h"
#include "FreqSepModule.h"
#include "GlobalSettingsModule.h"
#include "GrainModule.h"
#include "HalationModule.h"

#include <string>

namespace {

// Fetches the parameters of one module by suffix. Modules are built with braced initialisers,
// which fetch their arguments left to right, so a refused parameter is always the first refused.
class ModuleParams {
public:
    ModuleParams(VOR::BasePlugin& plugin, std::string moduleName)
        : plugin(plugin), moduleName(std::move(moduleName)) {}

    OFX::BooleanParam* boolean(const char* suffix) const {
        return plugin.fetchBooleanParam(moduleName + suffix);
    }
    OFX::IntParam* integer(const char* suffix) const {
        return plugin.fetchIntParam(moduleName + suffix);
    }
    OFX::DoubleParam* number(const char* suffix) const {
        return plugin.fetchDoubleParam(moduleName + suffix);
    }
    OFX::ChoiceParam* choice(const char* suffix) const {
        return plugin.fetchChoiceParam(moduleName + suffix);
    }

    OFX::BooleanParam* enabled() const { return boolean("_enabled"); }
    OFX::StrChoiceParam* preset() const {
        return plugin.fetchStrChoiceParam(moduleName + "_preset");
    }
    OFX::StringParam* lastPreset() const {
        return plugin.fetchStringParam("last_" + moduleName + "_preset");
    }
    OFX::StrChoiceParam* recallPreset() const {
        return plugin.fetchStrChoiceParam("recall_" + moduleName + "_preset");
    }

private:
    VOR::BasePlugin& plugin;
    std::string moduleName;
};

} // namespace

std::unique_ptr<VOR::Module> createGlobalSettingsModule(VOR::BasePlugin& plugin) {
    const ModuleParams p(plugin, "globalSettings");
    return std::unique_ptr<VOR::Module>(new VOR::GlobalSettingsModule{
        &plugin,
        p.boolean("_cmsEnabled"),
        p.choice("_cmsChoices"),
        p.boolean("_rgcEnabled"),
        p.choice("_resolution"),
        p.number("_resolutionCustom"),
        p.boolean("_roiEnabled"),
        p.choice("_roi"),
        p.number("_roiCustom"),
        p.number("_roiZoom"),
        p.number("_roiOffsetWidth"),
        p.number("_roiOffsetHeight"),
        p.boolean("_roiShow"),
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
        p.number("_gain1_1"),
        p.number("_gain1_2"),
        p.number("_gain1_4"),
        p.number("_gain1_8"),
        p.number("_gain1_16"),
        p.number("_gain1_32"),
        p.number("_threshold"),
        p.boolean("_showZone"),
        p.integer("_showZoneInt"),
        p.number("_blur1_1"),
        p.number("_blur1_2"),
        p.number("_blur1_4"),
        p.number("_blur1_8"),
        p.number("_blur1_16"),
        p.number("_blur1_32"),
        p.boolean("_toneSelectBool"),
        p.number("_toneSelectVal"),
        p.number("_toneSelectGamma"),
        p.number("_lumaBlend"),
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
        p.number("_spatialStrength"),
        p.number("_blend"),
        p.number("_deltaSat"),
        p.number("_deltaHue"),
        p.number("_deltaBrightness"),
        p.number("_highlightSeparation"),
        p.boolean("_showSelection"),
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
        p.number("_radius"),
        p.number("_strength"),
        p.number("_halo_vs_flare"),
        p.boolean("_enhanceEnabled"),
        p.number("_highlightSeparation"),
        p.number("_saturationBoost"),
        p.number("_colorTemp"),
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
        p.number("_grainSpatialGlobalOffset"),
        p.number("_grainCorrelationCoeff"),
        p.number("_grainSize"),
        p.integer("_grainSeed"),
        p.number("_grainLuma0"),
        p.number("_grainLuma1"),
        p.number("_grainLuma2"),
        p.number("_grainLuma3"),
        p.number("_grainLuma4"),
        p.number("_grainEdgeBlend"),
        p.number("_grainEdgeBlur"),
        p.number("_grainBlend"),
        p.number("_grainGlobalSat"),
        p.choice("_grainCuratedColorsChoice"),
        p.number("_grainCuratedBlend"),
        p.number("_grainTetraHueR"),
        p.number("_grainTetraHueG"),
        p.number("_grainTetraHueB"),
        p.number("_grainTetraHueC"),
        p.number("_grainTetraHueM"),
        p.number("_grainTetraHueY"),
        p.number("_grainTetraSatR"),
        p.number("_grainTetraSatG"),
        p.number("_grainTetraSatB"),
        p.number("_grainTetraSatC"),
        p.number("_grainTetraSatM"),
        p.number("_grainTetraSatY"),
        p.number("_grainSeparationStrength"),
        p.number("_grainSeparationPivot"),
        p.boolean("_grainVisuEnabled"),
        p.choice("_grainVisualizeOptions"),
        p.number("_grainVisuSolid"),
        p.integer("_grainTimeStep"),
        p.integer("_grainTimeOffset"),
    });
}
