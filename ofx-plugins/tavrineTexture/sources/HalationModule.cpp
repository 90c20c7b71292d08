#include "HalationModule.h"

#include "LookModuleDescription.h"

namespace VOR {

HalationModule::HalationModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                               OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                               OFX::StrChoiceParam* recallPresetParam,
                               OFX::DoubleParam* spatialStrength, OFX::DoubleParam* blend,
                               OFX::DoubleParam* deltaSat, OFX::DoubleParam* deltaHue,
                               OFX::DoubleParam* deltaBrightness,
                               OFX::DoubleParam* highlightSeparation,
                               OFX::BooleanParam* showSelection)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      spatialStrength(spatialStrength), blend(blend), deltaSat(deltaSat), deltaHue(deltaHue),
      deltaBrightness(deltaBrightness), highlightSeparation(highlightSeparation),
      showSelection(showSelection) {
    registerParams(
        {spatialStrength, blend, deltaSat, deltaHue, deltaBrightness, highlightSeparation});
    registerViewingParams({showSelection});
    init("halation", true);
}

HalationModule::~HalationModule() = default;

void HalationModule::describe(OFX::ImageEffectDescriptor& desc,
                              OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group =
        addLookModuleCommonParams(desc, presetsGroup,
                                  {"halation", "halation", "HALATION", "halation settings",
                                   "Enables/Disables halation module"});
    describeLookParams(desc, *group, halationParams::all, kLookDoubleIncrement);
}

HalationModuleSettings& HalationModule::getSettings(double time,
                                                    HalationModuleSettings& settings) const {
    settings = HalationModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    readLookParams(halationParams::constructorOrder,
                   {spatialStrength, blend, deltaSat, deltaHue, deltaBrightness,
                    highlightSeparation, showSelection},
                   time, settings);
    return settings;
}

} // namespace VOR
