#include "FreqSepModule.h"

#include "LookModuleDescription.h"

#include <utility>

namespace VOR {

namespace {

// Whole steps, although most ranges are a few units wide.
constexpr double kFreqSepIncrement = 1.0;

} // namespace

FreqSepModule::FreqSepModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                             OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                             OFX::StrChoiceParam* recallPresetParam, freqSepParams::Handles handles)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      handles(std::move(handles)) {
    registerParams(this->handles.registryEntries());
    init("freqSep", true);
}

FreqSepModule::~FreqSepModule() = default;

void FreqSepModule::describe(OFX::ImageEffectDescriptor& desc,
                             OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group =
        addLookModuleCommonParams(desc, presetsGroup,
                                  {"freqSep", "spatial equalizer", "SPATIAL EQUALIZER",
                                   "Spatial equalizer module based on frequency separation",
                                   "Enables/Disables the Spatial Equalizer module."});
    describeLookParams(desc, *group, freqSepParams::all, kFreqSepIncrement);
}

void FreqSepModule::updateDependentParams() {
    if (!isEnabled()) {
        return;
    }
    const std::int32_t shown =
        handles.get<OFX::BooleanParam>(freqSepParams::showZone).getValue() ? 1 : 0;
    if (cacheEnabled == 1 && cacheShowZone == shown) {
        return;
    }
    handles.get<OFX::IntParam>(freqSepParams::showZoneInt).setEnabled(shown != 0);
    cacheShowZone = shown;
    cacheEnabled = 1;
}

void FreqSepModule::updateEnabledState() {
    cacheEnabled = -1;
    Module::updateEnabledState();
}

FreqSepModuleSettings& FreqSepModule::getSettings(double time,
                                                  FreqSepModuleSettings& settings) const {
    settings = FreqSepModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    handles.read(time, settings);
    return settings;
}

} // namespace VOR
