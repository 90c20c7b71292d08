#pragma once

#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// Light diffusion, from a halo around the highlights to a flare into the dark tones, with
// optional enhancements of the glow.
class DiffusionModule : public Module {
public:
    DiffusionModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                    OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                    OFX::StrChoiceParam* recallPresetParam, OFX::DoubleParam* radius,
                    OFX::DoubleParam* strength, OFX::DoubleParam* halo_vs_flare,
                    OFX::BooleanParam* enhanceEnabled, OFX::DoubleParam* highlightSeparation,
                    OFX::DoubleParam* saturationBoost, OFX::DoubleParam* colorTemp);
    ~DiffusionModule() override;

    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);

    // While the module is on, the enhancement values are editable only with their switch on.
    void updateDependentParams() override;
    // The base state disables or enables all of them, so the enhancements are recomputed after.
    void updateEnabledState() override;

    // The diffusion part of the frame settings at the time, with the level ratios derived from
    // "halo vs flare".
    DiffusionModuleSettings& getSettings(double time, DiffusionModuleSettings& settings) const;

private:
    OFX::DoubleParam* radius;
    OFX::DoubleParam* strength;
    OFX::DoubleParam* halo_vs_flare;
    OFX::BooleanParam* enhanceEnabled;
    OFX::DoubleParam* highlightSeparation;
    OFX::DoubleParam* saturationBoost;
    OFX::DoubleParam* colorTemp;
    // What the enhancement states were last written for, only to spare host calls; -1 is unset.
    std::int32_t cacheEnabled = -1;
    std::int32_t cacheEnhanceEnabled = -1;
};

} // namespace VOR
