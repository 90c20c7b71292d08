#include "DiffusionModule.h"

#include "LookModuleDescription.h"

#include "vorCommon/ParamHelpers.h"

#include <cmath>
#include <string>

namespace VOR {

namespace {

constexpr char kHaloVsFlareHint[] =
    "Selects the type of the desired diffusion:\n"
    "0 = full halo effect, the diffusion is localized around the highlights\n"
    "1 = full flare effect, the diffusion extends as far as possible and contaminates the dark "
    "tones of the image but is no longer emphasized around the highlights.";

constexpr DoubleParamRow kMainValues[] = {
    {"diffusion_radius", "radius", "Adjusts the size of the diffusion phenomenon.", 5.0, 0.01,
     20.0},
    {"diffusion_strength", "strength", "Adjusts the intensity of the effect.", 1.0, 0.0, 1.0},
    {"diffusion_halo_vs_flare", "halo vs flare", kHaloVsFlareHint, 0.5, 0.0, 1.0},
};

constexpr DoubleParamRow kEnhancementValues[] = {
    {"diffusion_highlightSeparation", "highlight separation",
     "Will amplify the highlights participation in the diffusion effect.", 2.5, 2.5, 10.0},
    {"diffusion_saturationBoost", "saturation enhancement",
     "Will improve the saturation conservation in the resulting diffusion.", 1.0, 0.5, 2.0},
    {"diffusion_colorTemp", "color temperature", "Will warm or cool the resulting diffusion.", 0.0,
     -200.0, 200.0},
};

// log2 3.5 and log2 (8/3) in single precision: both ratios are 2 at 0.5.
constexpr float kSigmaRatioExponent = 1.8073549f;
constexpr float kWeightRatioExponent = 1.4150375f;

std::string parentGroupName(const OFX::Param& param) {
    const OFX::GroupParam* parent = param.getParent();
    return parent != nullptr ? parent->getName() : std::string();
}

} // namespace

DiffusionModule::DiffusionModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                                 OFX::StrChoiceParam* presetParam,
                                 OFX::StringParam* lastPresetParam,
                                 OFX::StrChoiceParam* recallPresetParam, OFX::DoubleParam* radius,
                                 OFX::DoubleParam* strength, OFX::DoubleParam* halo_vs_flare,
                                 OFX::BooleanParam* enhanceEnabled,
                                 OFX::DoubleParam* highlightSeparation,
                                 OFX::DoubleParam* saturationBoost, OFX::DoubleParam* colorTemp)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam), radius(radius),
      strength(strength), halo_vs_flare(halo_vs_flare), enhanceEnabled(enhanceEnabled),
      highlightSeparation(highlightSeparation), saturationBoost(saturationBoost),
      colorTemp(colorTemp) {
    registerParams({radius, strength, halo_vs_flare, enhanceEnabled, highlightSeparation,
                    saturationBoost, colorTemp});
    init("diffusion", true);
}

DiffusionModule::~DiffusionModule() = default;

void DiffusionModule::describe(OFX::ImageEffectDescriptor& desc,
                               OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group =
        addLookModuleCommonParams(desc, presetsGroup,
                                  {"diffusion", "diffusion", "DIFFUSION", "Diffusion module",
                                   "Enables/Disables diffusion module"});
    addDoubleParams(desc, group, kMainValues, kLookDoubleIncrement, true);

    OFX::GroupParamDescriptor* enhancements =
        addPanelGroup(desc, *group, "diffusion_color_enhance_group", "diffusion enhancements",
                      "diffusion enhancements", false);
    addBooleanParam(desc, enhancements, "diffusion_enhanceEnabled", "diffusion enhancements",
                    "Enables/Disables diffusion enhancements.", false);
    addDoubleParams(desc, enhancements, kEnhancementValues, kLookDoubleIncrement, true);
}

void DiffusionModule::updateDependentParams() {
    // Whatever shares the switch's group follows the switch. A host that reports no group for it
    // leaves the values to the module switch rather than matching every ungrouped parameter.
    const std::string enhancementGroup = parentGroupName(*enhanceEnabled);
    if (!isEnabled()) {
        return;
    }
    const std::int32_t enhance = enhanceEnabled->getValue() ? 1 : 0;
    if (cacheEnabled == 1 && cacheEnhanceEnabled == enhance) {
        return;
    }
    if (!enhancementGroup.empty()) {
        for (auto& [paramName, entry] : params) {
            if (parentGroupName(*entry.param) == enhancementGroup) {
                entry.param->setEnabled(enhance != 0);
            }
        }
    }
    enhanceEnabled->setEnabled(true);
    cacheEnhanceEnabled = enhance;
    cacheEnabled = 1;
}

void DiffusionModule::updateEnabledState() {
    cacheEnabled = -1;
    Module::updateEnabledState();
}

DiffusionModuleSettings& DiffusionModule::getSettings(double time,
                                                      DiffusionModuleSettings& settings) const {
    settings = DiffusionModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    settings.radius = static_cast<float>(radius->getValueAtTime(time));
    settings.strength = static_cast<float>(strength->getValueAtTime(time));
    const float haloVsFlare = static_cast<float>(halo_vs_flare->getValueAtTime(time));
    settings.sigmaRatio = powf(haloVsFlare, kSigmaRatioExponent) * 2.8f + 1.2f;
    settings.weightRatio = powf(1.0f - haloVsFlare, kWeightRatioExponent) * 1.6f + 1.4f;
    settings.haloVsFlare = haloVsFlare;
    settings.enhanceEnabled = enhanceEnabled->getValueAtTime(time);
    settings.highlightSeparation = static_cast<float>(highlightSeparation->getValueAtTime(time));
    settings.saturationBoost = static_cast<float>(saturationBoost->getValueAtTime(time));
    settings.colorTemp = static_cast<float>(colorTemp->getValueAtTime(time));
    return settings;
}

} // namespace VOR
