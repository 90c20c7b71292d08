#pragma once

#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

namespace VOR {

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
    OFX::DoubleParam* spatialStrength;
    OFX::DoubleParam* blend;
    OFX::DoubleParam* deltaSat;
    OFX::DoubleParam* deltaHue;
    OFX::DoubleParam* deltaBrightness;
    OFX::DoubleParam* highlightSeparation;
    OFX::BooleanParam* showSelection;
};

} // namespace VOR
