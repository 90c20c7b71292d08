#include "FreqSepModule.h"

#include "LookModuleDescription.h"

#include <cstddef>

namespace VOR {

namespace {

// Whole steps, although most ranges are a few units wide.
constexpr double kFreqSepIncrement = 1.0;

// Where the zone display and then the blurs start in the constructor's order.
constexpr std::size_t kFirstZoneDisplay = 7;
constexpr std::size_t kFirstBlur = 9;
static_assert(freqSepParams::constructorOrder[kFirstZoneDisplay] == &freqSepParams::showZone);
static_assert(freqSepParams::constructorOrder[kFirstBlur] == &freqSepParams::blur1_1);

} // namespace

FreqSepModule::FreqSepModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                             OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                             OFX::StrChoiceParam* recallPresetParam, OFX::DoubleParam* gain1_1,
                             OFX::DoubleParam* gain1_2, OFX::DoubleParam* gain1_4,
                             OFX::DoubleParam* gain1_8, OFX::DoubleParam* gain1_16,
                             OFX::DoubleParam* gain1_32, OFX::DoubleParam* threshold,
                             OFX::BooleanParam* showZone, OFX::IntParam* showZoneInt,
                             OFX::DoubleParam* blur1_1, OFX::DoubleParam* blur1_2,
                             OFX::DoubleParam* blur1_4, OFX::DoubleParam* blur1_8,
                             OFX::DoubleParam* blur1_16, OFX::DoubleParam* blur1_32,
                             OFX::BooleanParam* toneSelectBool, OFX::DoubleParam* toneSelectVal,
                             OFX::DoubleParam* toneSelectGamma, OFX::DoubleParam* lumaBlend)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      gain1_1(gain1_1), gain1_2(gain1_2), gain1_4(gain1_4), gain1_8(gain1_8), gain1_16(gain1_16),
      gain1_32(gain1_32), threshold(threshold), showZone(showZone), showZoneInt(showZoneInt),
      blur1_1(blur1_1), blur1_2(blur1_2), blur1_4(blur1_4), blur1_8(blur1_8), blur1_16(blur1_16),
      blur1_32(blur1_32), toneSelectBool(toneSelectBool), toneSelectVal(toneSelectVal),
      toneSelectGamma(toneSelectGamma), lumaBlend(lumaBlend) {
    const auto all = handles();
    OFX::Param* const* const zoneDisplay = all.data() + kFirstZoneDisplay;
    OFX::Param* const* const blurs = all.data() + kFirstBlur;
    registerParams(all.data(), zoneDisplay);
    registerParams(blurs, all.data() + all.size());
    // The zone display is a tuning aid.
    registerViewingParams(zoneDisplay, blurs);
    init("freqSep", true);
}

FreqSepModule::~FreqSepModule() = default;

std::array<OFX::Param*, std::size(freqSepParams::constructorOrder)> FreqSepModule::handles() const {
    return {gain1_1,  gain1_2,        gain1_4,       gain1_8,         gain1_16, gain1_32, threshold,
            showZone, showZoneInt,    blur1_1,       blur1_2,         blur1_4,  blur1_8,  blur1_16,
            blur1_32, toneSelectBool, toneSelectVal, toneSelectGamma, lumaBlend};
}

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
    const std::int32_t shown = showZone->getValue() ? 1 : 0;
    if (cacheEnabled == 1 && cacheShowZone == shown) {
        return;
    }
    showZoneInt->setEnabled(shown != 0);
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
    readLookParams(freqSepParams::constructorOrder, handles(), time, settings);
    return settings;
}

} // namespace VOR
