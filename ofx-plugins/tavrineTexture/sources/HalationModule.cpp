#include "HalationModule.h"

#include "LookModuleDescription.h"

#include <cstddef>

namespace VOR {

namespace {

// Where the viewing aid starts in the constructor's order.
constexpr std::size_t kFirstViewing = 6;
static_assert(halationParams::constructorOrder[kFirstViewing] == &halationParams::showSelection);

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
    const auto all = handles();
    OFX::Param* const* const viewing = all.data() + kFirstViewing;
    registerParams(all.data(), viewing);
    registerViewingParams(viewing, all.data() + all.size());
    init("halation", true);
}

HalationModule::~HalationModule() = default;

std::array<OFX::Param*, std::size(halationParams::constructorOrder)>
HalationModule::handles() const {
    return {spatialStrength,     blend,        deltaSat, deltaHue, deltaBrightness,
            highlightSeparation, showSelection};
}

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
    readLookParams(halationParams::constructorOrder, handles(), time, settings);
    return settings;
}

} // namespace VOR
