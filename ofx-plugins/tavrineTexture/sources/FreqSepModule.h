#pragma once

#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// The spatial equalizer: six frequency bands, from fine to coarse, each with its own gain, and
// a display of one band so that the band limits can be tuned.
class FreqSepModule : public Module {
public:
    FreqSepModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                  OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                  OFX::StrChoiceParam* recallPresetParam, OFX::DoubleParam* gain1_1,
                  OFX::DoubleParam* gain1_2, OFX::DoubleParam* gain1_4, OFX::DoubleParam* gain1_8,
                  OFX::DoubleParam* gain1_16, OFX::DoubleParam* gain1_32,
                  OFX::DoubleParam* threshold, OFX::BooleanParam* showZone,
                  OFX::IntParam* showZoneInt, OFX::DoubleParam* blur1_1, OFX::DoubleParam* blur1_2,
                  OFX::DoubleParam* blur1_4, OFX::DoubleParam* blur1_8, OFX::DoubleParam* blur1_16,
                  OFX::DoubleParam* blur1_32, OFX::BooleanParam* toneSelectBool,
                  OFX::DoubleParam* toneSelectVal, OFX::DoubleParam* toneSelectGamma,
                  OFX::DoubleParam* lumaBlend);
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
    OFX::DoubleParam* gain1_1;
    OFX::DoubleParam* gain1_2;
    OFX::DoubleParam* gain1_4;
    OFX::DoubleParam* gain1_8;
    OFX::DoubleParam* gain1_16;
    OFX::DoubleParam* gain1_32;
    OFX::DoubleParam* threshold;
    OFX::BooleanParam* showZone;
    OFX::IntParam* showZoneInt;
    OFX::DoubleParam* blur1_1;
    OFX::DoubleParam* blur1_2;
    OFX::DoubleParam* blur1_4;
    OFX::DoubleParam* blur1_8;
    OFX::DoubleParam* blur1_16;
    OFX::DoubleParam* blur1_32;
    OFX::BooleanParam* toneSelectBool;
    OFX::DoubleParam* toneSelectVal;
    OFX::DoubleParam* toneSelectGamma;
    OFX::DoubleParam* lumaBlend;
    // What the zone number's state was last written for, only to spare host calls; -1 is unset.
    std::int32_t cacheEnabled = -1;
    std::int32_t cacheShowZone = -1;
};

} // namespace VOR
