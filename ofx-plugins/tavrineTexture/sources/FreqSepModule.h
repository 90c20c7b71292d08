#pragma once

#include "LookParamDeclaration.h"
#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// The spatial equalizer parameters, each declared once; the list gives the panel's order. Zones
// run from fine (#1, "1_1") to coarse (#6, "1_32").
namespace freqSepParams {

using Param = LookParam<FreqSepModuleSettings>;
using Record = FreqSepModuleSettings;

inline constexpr char kSelectionHint[] = "advanced selection settings";
inline constexpr LookGroup selection{"freqSep_advanced_Group", "selection settings", kSelectionHint,
                                     nullptr, false};
inline constexpr LookGroup frequency{"freqSep_Advanced_Freq_Group", "frequency", kSelectionHint,
                                     &selection, true};
inline constexpr LookGroup tone{"freqSep_Advanced_Tone_Group", "tone", kSelectionHint, &selection,
                                true};

// Its doubles are defined disabled; the module's enabled logic then sets their state.
inline constexpr unsigned kDisabledDouble = kDefinedDisabled | kLookValue;

inline constexpr Param showZoneInt =
    lookInteger("freqSep_showZoneInt", "show frequency zone #",
                "Choose the frequency band to highlight (from finer to coarser band).", 1, 1, 6,
                nullptr, &Record::showZoneInt, kDefinedDisabled | kNotAnimated | kViewingAid);
// The 45 spaces before each paragraph break let hosts that wrap hints at a fixed width start the
// next paragraph on a new line.
inline constexpr Param showZone = lookBoolean(
    "freqSep_showZone", "show frequency zone",
    "Will show frequency zones so that you can edit `Frequency threshold` (below) and `Blur "
    "strengths` (below, advanced category)."
    "                                             "
    "\n\n"
    "Frequency threshold: allows you to easily adjust the start of the finer band (use `Show "
    "frequency #1`). It will affect all the other bands."
    "                                             "
    "\n\n"
    "Blur strengths: they are trickier to balance.\n"
    "You should start from the coarser band, showing the last area (`Show frequency #6`)\n"
    "and go back step by step to the finer zone (`Show frequency #1`).",
    false, nullptr, &Record::showZone, kViewingAid);
inline constexpr Param threshold = lookDouble(
    "freqSep_threshold", "frequency threshold",
    "Starting point of the 1st frequency band. Will affect all the frequency bands from there:\n"
    "0.5 = only the finest frequencies will be affected by the 1st frequency band\n"
    "8.0 = the effect will start on much coarser frequency bands",
    4.0, 0.5, 8.0, nullptr, &Record::threshold, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param gain1_1 =
    lookDouble("freqSep_gain1_1", "(fine) zone #1 gain",
               "Gain applied on the 1st frequency band (the finest details).", 0.0, -2.0, 2.0,
               nullptr, &Record::gain1_1, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param gain1_2 =
    lookDouble("freqSep_gain1_2", "zone #2 gain", "Gain applied on the 2nd frequency band.", 0.0,
               -1.0, 1.0, nullptr, &Record::gain1_2, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param gain1_4 =
    lookDouble("freqSep_gain1_4", "zone #3 gain", "Gain applied on the 3rd frequency band.", 0.0,
               -1.0, 1.0, nullptr, &Record::gain1_4, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param gain1_8 =
    lookDouble("freqSep_gain1_8", "zone #4 gain", "Gain applied on the 4th frequency band.", 0.0,
               -1.0, 1.0, nullptr, &Record::gain1_8, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param gain1_16 =
    lookDouble("freqSep_gain1_16", "zone #5 gain", "Gain applied on the 5th frequency band.", 0.0,
               -2.0, 2.0, nullptr, &Record::gain1_16, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param gain1_32 =
    lookDouble("freqSep_gain1_32", "(coarse) zone #6 gain",
               "Gain applied on the 6th frequency band (the coarser frequency band).", 0.0, -2.0,
               2.0, nullptr, &Record::gain1_32, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param blur1_1 =
    lookDouble("freqSep_blur1_1", "blur strength #1", "Strength of the 1st blur pass.", 0.165, 0.01,
               2.0, &frequency, &Record::blur1_1, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param blur1_2 =
    lookDouble("freqSep_blur1_2", "blur strength #2", "Strength of the 2nd blur pass.", 0.9, 0.5,
               4.0, &frequency, &Record::blur1_2, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param blur1_4 =
    lookDouble("freqSep_blur1_4", "blur strength #3", "Strength of the 3rd blur pass.", 2.0, 0.5,
               8.0, &frequency, &Record::blur1_4, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param blur1_8 =
    lookDouble("freqSep_blur1_8", "blur strength #4", "Strength of the 4th blur pass.", 4.0, 0.5,
               15.0, &frequency, &Record::blur1_8, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param blur1_16 =
    lookDouble("freqSep_blur1_16", "blur strength #5", "Strength of the 5th blur pass.", 10.0, 0.5,
               30.0, &frequency, &Record::blur1_16, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param blur1_32 =
    lookDouble("freqSep_blur1_32", "blur strength #6", "Strength of the 6th blur pass.", 17.0, 0.5,
               40.0, &frequency, &Record::blur1_32, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param toneSelectBool = lookBoolean(
    "freqSep_toneSelectBool", "tone", "Enables the spatial equalizer tone and mix adjustments.",
    true, &tone, &Record::toneSelectBool);
inline constexpr Param toneSelectVal = lookDouble(
    "freqSep_toneSelectVal", "bell curve narrowness",
    "Will affect how bright and dark values will be removed from the Spatial Equalizer effect:\n"
    "0 = the effect is not limited\n"
    "200.0 = the spatial equalizer is limited to the values closest to the mid-grey",
    20.0, 0.0, 200.0, &tone, &Record::toneSelectVal, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param toneSelectGamma =
    lookDouble("freqSep_toneSelectGamma", "mid select. gamma", "", 2.4, 1.1, 3.0, &tone,
               &Record::toneSelectGamma, RecordConversion::AsIs, kDisabledDouble | kSecret);
inline constexpr Param lumaBlend = lookDouble(
    "freqSep_lumaBlend", "luma blend",
    "Will apply the frequency gains on a blend between the RGB channels and the luma:\n"
    "0 = the effect is applied on the RGB channels. It might increase the chroma of the intrinsic "
    "image noise\n"
    "1 = the effect is only applied to the luma",
    0.5, 0.0, 1.0, &tone, &Record::lumaBlend, RecordConversion::AsIs, kDisabledDouble);

inline constexpr const Param* all[] = {
    &showZoneInt, &showZone,       &threshold,     &gain1_1,         &gain1_2,  &gain1_4, &gain1_8,
    &gain1_16,    &gain1_32,       &blur1_1,       &blur1_2,         &blur1_4,  &blur1_8, &blur1_16,
    &blur1_32,    &toneSelectBool, &toneSelectVal, &toneSelectGamma, &lumaBlend};

using Handles = LookParamTable<Record>;

} // namespace freqSepParams

// The spatial equalizer: six frequency bands, from fine to coarse, each with its own gain, and
// a display of one band so that the band limits can be tuned.
class FreqSepModule : public Module {
public:
    // The handles are fetched for freqSepParams::all.
    FreqSepModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                  OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                  OFX::StrChoiceParam* recallPresetParam, freqSepParams::Handles handles);
    ~FreqSepModule() override;

    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);

    // While the module is on, the zone number is editable only while a zone is shown.
    void updateDependentParams() override;
    // The base state disables or enables all of them, so the zone number is recomputed after.
    void updateEnabledState() override;

    // The spatial equalizer part of the frame settings at the time.
    FreqSepModuleSettings& getSettings(double time, FreqSepModuleSettings& settings) const;

private:
    freqSepParams::Handles handles;
    // What the zone number's state was last written for, only to spare host calls; -1 is unset.
    std::int32_t cacheEnabled = -1;
    std::int32_t cacheShowZone = -1;
};

} // namespace VOR
