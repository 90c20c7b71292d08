#pragma once

#include "LookParamDeclaration.h"
#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <array>
#include <iterator>

namespace VOR {

// The halation parameters, each declared once; the list gives the panel's order.
namespace halationParams {

using Param = LookParam<HalationModuleSettings>;
using Record = HalationModuleSettings;

inline constexpr LookGroup advanced{"halation_AdvancedGroup", "advanced",
                                    "advanced halation settings", nullptr, false};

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
inline constexpr Param showSelection =
    lookBoolean("halation_showSelection", "show halation zone",
                "Will show the halation result only.", false, &advanced, &Record::showSelection);

inline constexpr const Param* all[] = {&spatialStrength, &blend,           &deltaSat,
                                       &deltaHue,        &deltaBrightness, &highlightSeparation,
                                       &showSelection};

// The order in which the constructor takes their handles and getSettings pairs each handle with
// its declaration.
inline constexpr const Param* constructorOrder[] = {
    &spatialStrength,     &blend,        &deltaSat, &deltaHue, &deltaBrightness,
    &highlightSeparation, &showSelection};

} // namespace halationParams

// Halation: a tinted glow spreading around the light of the frame.
class HalationModule : public Module {
public:
    HalationModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                   OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                   OFX::StrChoiceParam* recallPresetParam, OFX::DoubleParam* spatialStrength,
                   OFX::DoubleParam* blend, OFX::DoubleParam* deltaSat, OFX::DoubleParam* deltaHue,
                   OFX::DoubleParam* deltaBrightness, OFX::DoubleParam* highlightSeparation,
                   OFX::BooleanParam* showSelection);
    ~HalationModule() override;

    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);

    // The halation part of the frame settings at the time.
    HalationModuleSettings& getSettings(double time, HalationModuleSettings& settings) const;

private:
    // The handles in the order of halationParams::constructorOrder.
    std::array<OFX::Param*, std::size(halationParams::constructorOrder)> handles() const;

    OFX::DoubleParam* spatialStrength;
    OFX::DoubleParam* blend;
    OFX::DoubleParam* deltaSat;
    OFX::DoubleParam* deltaHue;
    OFX::DoubleParam* deltaBrightness;
    OFX::DoubleParam* highlightSeparation;
    OFX::BooleanParam* showSelection;
};

} // namespace VOR
