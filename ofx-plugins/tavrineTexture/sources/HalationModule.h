/*
 * Declares each halation parameter once as a constant, along with the module that turns their
 * handles into the halation part of the frame settings. The all list is walked in order to define
 * the panel, fetch the handles, register them and read the record, so a parameter left out of it
 * is neither shown nor read. Spatial spread and global blend sit in the module group; the other
 * five sit in the advanced group, which starts closed.
 */
#pragma once

#include "LookParamDeclaration.h"
#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

namespace VOR {

// The halation parameters, each declared once; the list gives the panel's order.
namespace halationParams {

using Param = LookParam<HalationModuleSettings>;
using Record = HalationModuleSettings;

// Its null parent puts it under the module group, and false defines it closed.
inline constexpr LookGroup advanced{"halation_AdvancedGroup", "advanced",
                                    "advanced halation settings", nullptr, false};

// Takes the defaults of AsIs conversion and kLookValue, so the value goes straight into the float
// field and is kept in presets.
inline constexpr Param spatialStrength = lookDouble(
    "halation_spatialStrength", "spatial spread", "Adjusts the size of the halation phenomenon.",
    2.0, 0.01, 5.0, nullptr, &Record::spatialStrength);
inline constexpr Param blend = lookDouble("halation_blend", "global blend",
                                          "Blends the resulting halation from none to full effect.",
                                          1.0, 0.0, 1.0, nullptr, &Record::blend);
inline constexpr Param deltaSat =
    lookDouble("halation_deltaSat", "Δ sat", "Adjusts the halation resulting saturation.", 0.68,
               0.0, 1.0, &advanced, &Record::deltaSat);
inline constexpr Param deltaHue =
    lookDouble("halation_deltaHue", "Δ hue", "Adjusts the halation resulting hue.", 0.0, -1.0, 1.0,
               &advanced, &Record::deltaHue);
inline constexpr Param deltaBrightness = lookDouble(
    "halation_deltaBrightness", "Δ brightness", "Adjusts the halation resulting brightness.", 0.68,
    0.0, 1.0, &advanced, &Record::deltaBrightness);
inline constexpr Param highlightSeparation =
    lookDouble("halation_highlightSeparation", "highlight separation",
               "Will amplify the highlights participation in the halation effect.", 0.5, 0.0, 1.0,
               &advanced, &Record::highlightSeparation);
// As a viewing aid it gets a registry entry that keeps it out of presets while it still follows
// the switch and the reset.
inline constexpr Param showSelection = lookBoolean("halation_showSelection", "show halation zone",
                                                   "Will show the halation result only.", false,
                                                   &advanced, &Record::showSelection, kViewingAid);

// The advanced group is defined just before deltaSat, its first member here, so it follows global
// blend in the panel.
inline constexpr const Param* all[] = {&spatialStrength, &blend,           &deltaSat,
                                       &deltaHue,        &deltaBrightness, &highlightSeparation,
                                       &showSelection};

using Handles = LookParamTable<Record>;

} // namespace halationParams

// Halation: a tinted glow spreading around the light of the frame.
class HalationModule : public Module {
public:
    // The handles are fetched for halationParams::all.
    HalationModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                   OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                   OFX::StrChoiceParam* recallPresetParam, halationParams::Handles handles);
    ~HalationModule() override;

    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);

    // The halation part of the frame settings at the time.
    HalationModuleSettings& getSettings(double time, HalationModuleSettings& settings) const;

private:
    // Keeps a pointer to halationParams::all, which lives for the whole program, and one fetched
    // handle per entry.
    halationParams::Handles handles;
};

} // namespace VOR
