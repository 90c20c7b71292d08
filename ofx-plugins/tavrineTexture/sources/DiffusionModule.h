#pragma once

#include "LookParamDeclaration.h"
#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// The diffusion parameters, each declared once; the list gives the panel's order.
namespace diffusionParams {

using Param = LookParam<DiffusionModuleSettings>;
using Record = DiffusionModuleSettings;

inline constexpr LookGroup enhancements{"diffusion_color_enhance_group", "diffusion enhancements",
                                        "diffusion enhancements", nullptr, false};

inline constexpr Param radius =
    lookDouble("diffusion_radius", "radius", "Adjusts the size of the diffusion phenomenon.", 5.0,
               0.01, 20.0, nullptr, &Record::radius);
inline constexpr Param strength =
    lookDouble("diffusion_strength", "strength", "Adjusts the intensity of the effect.", 1.0, 0.0,
               1.0, nullptr, &Record::strength);
// The level ratios are derived from it as well (DiffusionModule::deriveLevelRatios).
inline constexpr Param halo_vs_flare = lookDouble(
    "diffusion_halo_vs_flare", "halo vs flare",
    "Selects the type of the desired diffusion:\n"
    "0 = full halo effect, the diffusion is localized around the highlights\n"
    "1 = full flare effect, the diffusion extends as far as possible and contaminates the dark "
    "tones of the image but is no longer emphasized around the highlights.",
    0.5, 0.0, 1.0, nullptr, &Record::haloVsFlare);
inline constexpr Param enhanceEnabled = lookBoolean(
    "diffusion_enhanceEnabled", "diffusion enhancements",
    "Enables/Disables diffusion enhancements.", false, &enhancements, &Record::enhanceEnabled);
// Its minimum: the stage expands highlights only above 2.5, so the default expands none.
inline constexpr Param highlightSeparation =
    lookDouble("diffusion_highlightSeparation", "highlight separation",
               "Will amplify the highlights participation in the diffusion effect.", 2.5, 2.5, 10.0,
               &enhancements, &Record::highlightSeparation);
inline constexpr Param saturationBoost =
    lookDouble("diffusion_saturationBoost", "saturation enhancement",
               "Will improve the saturation conservation in the resulting diffusion.", 1.0, 0.5,
               2.0, &enhancements, &Record::saturationBoost);
inline constexpr Param colorTemp = lookDouble("diffusion_colorTemp", "color temperature",
                                              "Will warm or cool the resulting diffusion.", 0.0,
                                              -200.0, 200.0, &enhancements, &Record::colorTemp);

inline constexpr const Param* all[] = {
    &radius,          &strength, &halo_vs_flare, &enhanceEnabled, &highlightSeparation,
    &saturationBoost, &colorTemp};

using Handles = LookParamTable<Record>;

} // namespace diffusionParams

// Light diffusion, from a halo around the highlights to a flare into the dark tones, with
// optional enhancements of the glow.
class DiffusionModule : public Module {
public:
    // The handles are fetched for diffusionParams::all.
    DiffusionModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                    OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                    OFX::StrChoiceParam* recallPresetParam, diffusionParams::Handles handles);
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

    // The sigma and weight ratios of the diffusion levels for the record's "halo vs flare".
    static void deriveLevelRatios(DiffusionModuleSettings& settings);

private:
    diffusionParams::Handles handles;
    // What the enhancement states were last written for, only to spare host calls; -1 is unset.
    std::int32_t cacheEnabled = -1;
    std::int32_t cacheEnhanceEnabled = -1;
};

} // namespace VOR
