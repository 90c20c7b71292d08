#include "FreqSepModule.h"

#include "LookModuleDescription.h"

#include "vorCommon/ParamHelpers.h"

#include <string>

namespace VOR {

namespace {

// Whole steps, although most ranges are a few units wide.
constexpr double kFreqSepIncrement = 1.0;

// The padding lets hosts that wrap hints at a fixed width start each paragraph on a new line.
const std::string kHintParagraphEnd = std::string(45, ' ') + "\n\n";

const std::string kShowZoneHint =
    "Will show frequency zones so that you can edit `Frequency threshold` (below) and `Blur "
    "strengths` (below, advanced category)." +
    kHintParagraphEnd +
    "Frequency threshold: allows you to easily adjust the start of the finer band (use `Show "
    "frequency #1`). It will affect all the other bands." +
    kHintParagraphEnd +
    "Blur strengths: they are trickier to balance.\n"
    "You should start from the coarser band, showing the last area (`Show frequency #6`)\n"
    "and go back step by step to the finer zone (`Show frequency #1`).";

constexpr char kThresholdHint[] =
    "Starting point of the 1st frequency band. Will affect all the frequency bands from there:\n"
    "0.5 = only the finest frequencies will be affected by the 1st frequency band\n"
    "8.0 = the effect will start on much coarser frequency bands";

constexpr DoubleParamRow kThresholdAndGains[] = {
    {"freqSep_threshold", "frequency threshold", kThresholdHint, 4.0, 0.5, 8.0},
    {"freqSep_gain1_1", "(fine) zone #1 gain",
     "Gain applied on the 1st frequency band (the finest details).", 0.0, -2.0, 2.0},
    {"freqSep_gain1_2", "zone #2 gain", "Gain applied on the 2nd frequency band.", 0.0, -1.0, 1.0},
    {"freqSep_gain1_4", "zone #3 gain", "Gain applied on the 3rd frequency band.", 0.0, -1.0, 1.0},
    {"freqSep_gain1_8", "zone #4 gain", "Gain applied on the 4th frequency band.", 0.0, -1.0, 1.0},
    {"freqSep_gain1_16", "zone #5 gain", "Gain applied on the 5th frequency band.", 0.0, -2.0, 2.0},
    {"freqSep_gain1_32", "(coarse) zone #6 gain",
     "Gain applied on the 6th frequency band (the coarser frequency band).", 0.0, -2.0, 2.0},
};

constexpr DoubleParamRow kBlurStrengths[] = {
    {"freqSep_blur1_1", "blur strength #1", "Strength of the 1st blur pass.", 0.165, 0.01, 2.0},
    {"freqSep_blur1_2", "blur strength #2", "Strength of the 2nd blur pass.", 0.9, 0.5, 4.0},
    {"freqSep_blur1_4", "blur strength #3", "Strength of the 3rd blur pass.", 2.0, 0.5, 8.0},
    {"freqSep_blur1_8", "blur strength #4", "Strength of the 4th blur pass.", 4.0, 0.5, 15.0},
    {"freqSep_blur1_16", "blur strength #5", "Strength of the 5th blur pass.", 10.0, 0.5, 30.0},
    {"freqSep_blur1_32", "blur strength #6", "Strength of the 6th blur pass.", 17.0, 0.5, 40.0},
};

constexpr char kToneSelectValHint[] =
    "Will affect how bright and dark values will be removed from the Spatial Equalizer effect:\n"
    "0 = the effect is not limited\n"
    "200.0 = the spatial equalizer is limited to the values closest to the mid-grey";

constexpr char kLumaBlendHint[] =
    "Will apply the frequency gains on a blend between the RGB channels and the luma:\n"
    "0 = the effect is applied on the RGB channels. It might increase the chroma of the intrinsic "
    "image noise\n"
    "1 = the effect is only applied to the luma";

constexpr char kToneSelectGamma[] = "freqSep_toneSelectGamma";

constexpr DoubleParamRow kToneValues[] = {
    {"freqSep_toneSelectVal", "bell curve narrowness", kToneSelectValHint, 20.0, 0.0, 200.0},
    {kToneSelectGamma, "mid select. gamma", "", 2.4, 1.1, 3.0},
    {"freqSep_lumaBlend", "luma blend", kLumaBlendHint, 0.5, 0.0, 1.0},
};

constexpr char kSelectionHint[] = "advanced selection settings";

void describeSelectionSettings(OFX::ImageEffectDescriptor& desc,
                               OFX::GroupParamDescriptor& moduleGroup) {
    OFX::GroupParamDescriptor* selection = addPanelGroup(
        desc, moduleGroup, "freqSep_advanced_Group", "selection settings", kSelectionHint, false);

    OFX::GroupParamDescriptor* frequency = addPanelGroup(
        desc, *selection, "freqSep_Advanced_Freq_Group", "frequency", kSelectionHint, true);
    addDoubleParams(desc, frequency, kBlurStrengths, kFreqSepIncrement, false);

    OFX::GroupParamDescriptor* tone = addPanelGroup(desc, *selection, "freqSep_Advanced_Tone_Group",
                                                    "tone", kSelectionHint, true);
    addBooleanParam(desc, tone, "freqSep_toneSelectBool", "tone",
                    "Enables the spatial equalizer tone and mix adjustments.", true);
    addDoubleParams(desc, tone, kToneValues, kFreqSepIncrement, false);
    // Kept in presets and in the frame settings, but not offered to the user.
    desc.getParamDescriptor(kToneSelectGamma)->setIsSecret(true);
}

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
    registerParams({gain1_1, gain1_2, gain1_4, gain1_8, gain1_16, gain1_32, threshold, blur1_1,
                    blur1_2, blur1_4, blur1_8, blur1_16, blur1_32, toneSelectBool, toneSelectVal,
                    toneSelectGamma, lumaBlend});
    // The zone display is a tuning aid.
    registerViewingParams({showZone, showZoneInt});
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
    addIntParam(desc, group, "freqSep_showZoneInt", "show frequency zone #",
                "Choose the frequency band to highlight (from finer to coarser band).", 1, 1, 6,
                false, false);
    addBooleanParam(desc, group, "freqSep_showZone", "show frequency zone", kShowZoneHint, false);
    addDoubleParams(desc, group, kThresholdAndGains, kFreqSepIncrement, false);
    describeSelectionSettings(desc, *group);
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
    const auto at = [time](const OFX::DoubleParam* param) {
        return static_cast<float>(param->getValueAtTime(time));
    };
    settings = FreqSepModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    settings.gain1_1 = at(gain1_1);
    settings.gain1_2 = at(gain1_2);
    settings.gain1_4 = at(gain1_4);
    settings.gain1_8 = at(gain1_8);
    settings.gain1_16 = at(gain1_16);
    settings.gain1_32 = at(gain1_32);
    settings.threshold = at(threshold);
    settings.showZone = showZone->getValueAtTime(time);
    settings.showZoneInt = showZoneInt->getValueAtTime(time);
    settings.blur1_1 = at(blur1_1);
    settings.blur1_2 = at(blur1_2);
    settings.blur1_4 = at(blur1_4);
    settings.blur1_8 = at(blur1_8);
    settings.blur1_16 = at(blur1_16);
    settings.blur1_32 = at(blur1_32);
    settings.toneSelectBool = toneSelectBool->getValueAtTime(time);
    settings.toneSelectVal = at(toneSelectVal);
    settings.toneSelectGamma = at(toneSelectGamma);
    settings.lumaBlend = at(lumaBlend);
    return settings;
}

} // namespace VOR
