#pragma once

#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// The names of the global settings parameters, written once for their description and fetch.
namespace globalSettingsParams {

inline constexpr char cmsEnabled[] = "globalSettings_cmsEnabled";
inline constexpr char cmsChoices[] = "globalSettings_cmsChoices";
inline constexpr char rgcEnabled[] = "globalSettings_rgcEnabled";
inline constexpr char resolution[] = "globalSettings_resolution";
inline constexpr char resolutionCustom[] = "globalSettings_resolutionCustom";
inline constexpr char roiEnabled[] = "globalSettings_roiEnabled";
inline constexpr char roi[] = "globalSettings_roi";
inline constexpr char roiCustom[] = "globalSettings_roiCustom";
inline constexpr char roiZoom[] = "globalSettings_roiZoom";
inline constexpr char roiOffsetWidth[] = "globalSettings_roiOffsetWidth";
inline constexpr char roiOffsetHeight[] = "globalSettings_roiOffsetHeight";
inline constexpr char roiShow[] = "globalSettings_roiShow";

} // namespace globalSettingsParams

// The settings of the whole frame: internal colour management, the resolution factor that scales
// the looks' spatial sizes, and the region of interest. No enabled switch, no presets.
class GlobalSettingsModule : public Module {
public:
    GlobalSettingsModule(BasePlugin* plugin, OFX::BooleanParam* cmsEnabled,
                         OFX::ChoiceParam* cmsChoices, OFX::BooleanParam* rgcEnabled,
                         OFX::ChoiceParam* resolution, OFX::DoubleParam* resolutionCustom,
                         OFX::BooleanParam* roiEnabled, OFX::ChoiceParam* roi,
                         OFX::DoubleParam* roiCustom, OFX::DoubleParam* roiZoom,
                         OFX::DoubleParam* roiOffsetWidth, OFX::DoubleParam* roiOffsetHeight,
                         OFX::BooleanParam* roiShow);

    static void describe(OFX::ImageEffectDescriptor& desc);

    // What the module writes while every parameter is at its default.
    static GlobalModuleSettings defaultSettings();

    // The region of interest is active: a ratio chosen and the region switched on.
    bool isEnabledAtTime(double time) const override;
    void updateDependentParams() override;
    // Every dependent state is set again, whatever was set before.
    void updateEnabledState() override;

    // The record's global part at the time. A table resolution or ratio chosen since the last
    // call is also written into its custom value, so that "custom" starts from it.
    GlobalModuleSettings& getSettings(double time, GlobalModuleSettings& settings);

private:
    void updateResolutionState();
    void updateRoiState();
    void updateCmsState();
    float resolutionFactorAt(double time);
    float roiRatioAt(double time);

    OFX::BooleanParam* cmsEnabled;
    OFX::ChoiceParam* cmsChoices;
    OFX::BooleanParam* rgcEnabled;
    OFX::ChoiceParam* resolution;
    OFX::DoubleParam* resolutionCustom;
    OFX::BooleanParam* roiEnabled;
    OFX::ChoiceParam* roi;
    OFX::DoubleParam* roiCustom;
    OFX::DoubleParam* roiZoom;
    OFX::DoubleParam* roiOffsetWidth;
    OFX::DoubleParam* roiOffsetHeight;
    OFX::BooleanParam* roiShow;

    // Inputs of the last enabled-state update (interface thread); -1 until the first.
    std::int32_t cacheRoiEnabled = -1;
    std::int32_t cacheRoiChoice = -1;
    std::int32_t cacheResolutionCustom = -1;
    std::int32_t cacheCmsEnabled = -1;
    // Table entries last written into the custom values (render thread); -1 until the first.
    std::int32_t lastResolutionIndex = -1;
    std::int32_t lastRoiIndex = -1;
};

} // namespace VOR
