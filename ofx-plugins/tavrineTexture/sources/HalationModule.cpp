#include "HalationModule.h"

#include "LookModuleDescription.h"

#include "vorCommon/ParamHelpers.h"

namespace VOR {

namespace {

constexpr DoubleParamRow kMainValues[] = {
    {"halation_spatialStrength", "spatial spread", "Adjusts the size of the halation phenomenon.",
     2.0, 0.01, 5.0},
    {"halation_blend", "global blend", "Blends the resulting halation from none to full effect.",
     1.0, 0.0, 1.0},
};

constexpr DoubleParamRow kAdvancedValues[] = {
    {"halation_deltaSat", "Δ sat", "Adjusts the halation resulting saturation.", 0.68, 0.0, 1.0},
    {"halation_deltaHue", "Δ hue", "Adjusts the halation resulting hue.", 0.0, -1.0, 1.0},
    {"halation_deltaBrightness", "Δ brightness", "Adjusts the halation resulting brightness.", 0.68,
     0.0, 1.0},
    {"halation_highlightSeparation", "highlight separation",
     "Will amplify the highlights participation in the halation effect.", 0.5, 0.0, 1.0},
};

} // namespace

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
    addDoubleParams(desc, group, kMainValues, kLookDoubleIncrement, true);

    OFX::GroupParamDescriptor* advanced = addPanelGroup(
        desc, *group, "halation_AdvancedGroup", "advanced", "advanced halation settings", false);
    addDoubleParams(desc, advanced, kAdvancedValues, kLookDoubleIncrement, true);
    addBooleanParam(desc, advanced, "halation_showSelection", "show halation zone",
                    "Will show the halation result only.", false);
}

HalationModuleSettings& HalationModule::getSettings(double time,
                                                    HalationModuleSettings& settings) const {
    settings = HalationModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    settings.spatialStrength = static_cast<float>(spatialStrength->getValueAtTime(time));
    settings.blend = static_cast<float>(blend->getValueAtTime(time));
    settings.deltaSat = static_cast<float>(deltaSat->getValueAtTime(time));
    settings.deltaHue = static_cast<float>(deltaHue->getValueAtTime(time));
    settings.deltaBrightness = static_cast<float>(deltaBrightness->getValueAtTime(time));
    settings.showSelection = showSelection->getValueAtTime(time);
    settings.highlightSeparation = static_cast<float>(highlightSeparation->getValueAtTime(time));
    return settings;
}

} // namespace VOR
