#include "DiffusionModule.h"

#include "LookModuleDescription.h"

#include <cmath>
#include <string>
#include <utility>

namespace VOR {

namespace {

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
                                 OFX::StrChoiceParam* recallPresetParam,
                                 diffusionParams::Handles handles)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      handles(std::move(handles)) {
    registerParams(this->handles.registryEntries());
    init("diffusion", true);
}

DiffusionModule::~DiffusionModule() = default;

void DiffusionModule::describe(OFX::ImageEffectDescriptor& desc,
                               OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group =
        addLookModuleCommonParams(desc, presetsGroup,
                                  {"diffusion", "diffusion", "DIFFUSION", "Diffusion module",
                                   "Enables/Disables diffusion module"});
    describeLookParams(desc, *group, diffusionParams::all, kLookDoubleIncrement);
}

void DiffusionModule::updateDependentParams() {
    // Whatever shares the switch's group follows the switch. A host that reports no group for it
    // leaves the values to the module switch rather than matching every ungrouped parameter.
    OFX::BooleanParam& enhanceEnabled =
        handles.get<OFX::BooleanParam>(diffusionParams::enhanceEnabled);
    const std::string enhancementGroup = parentGroupName(enhanceEnabled);
    if (!isEnabled()) {
        return;
    }
    const std::int32_t enhance = enhanceEnabled.getValue() ? 1 : 0;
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
    enhanceEnabled.setEnabled(true);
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
    handles.read(time, settings);
    deriveLevelRatios(settings);
    return settings;
}

void DiffusionModule::deriveLevelRatios(DiffusionModuleSettings& settings) {
    const float haloVsFlare = settings.haloVsFlare;
    settings.sigmaRatio = powf(haloVsFlare, kSigmaRatioExponent) * 2.8f + 1.2f;
    settings.weightRatio = powf(1.0f - haloVsFlare, kWeightRatioExponent) * 1.6f + 1.4f;
}

} // namespace VOR
