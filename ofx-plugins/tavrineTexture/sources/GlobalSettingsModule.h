#pragma once

#include "LookParamDeclaration.h"
#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>
#include <string>
#include <vector>

namespace VOR {

// The global settings parameters, each declared once; the list gives the panel's order. Most
// fields of the record's global part are computed from several of them (getSettings), so only a
// few feed a field directly.
namespace globalSettingsParams {

using Param = LookParam<GlobalModuleSettings>;
using Record = GlobalModuleSettings;

inline constexpr char kEmptyHint[] = "";

inline constexpr LookGroup colorManagement{"gsColorManagementParamsGPD", "color management",
                                           kEmptyHint, nullptr, true};
inline constexpr LookGroup resolutionGroup{"gsResolutionParamsGPD", "resolution factor", kEmptyHint,
                                           nullptr, true};
inline constexpr LookGroup regionOfInterest{"gsRoiParamsGPD", "region of interest", kEmptyHint,
                                            nullptr, true};
inline constexpr LookGroup regionTransform{"gsRoiTransformGPD", "region transform", kEmptyHint,
                                           &regionOfInterest, false};

// The table entries of the resolution choice, then "custom".
inline constexpr const char* kResolutionOptions[] = {"720p", "HD / 2K", "UHD / 4K",
                                                     "Ultra High Res (8K)", "custom"};
// The camera colour spaces in their table order.
std::vector<std::string> colorSpaceOptions();
// "none", each aspect ratio printed with "%f" and cut to four characters ("1.33", "2.00"), then
// "custom".
std::vector<std::string> ratioOptions();

// The sizes and offsets are defined disabled: the module's dependent states set them.
inline constexpr unsigned kDisabledDouble = kDefinedDisabled | kLookValue;

inline constexpr Param cmsEnabled =
    lookBoolean("globalSettings_cmsEnabled", "internal color management",
                "Enables or disables internal plugin color management.\n\n"
                "👉 When disabled, the plugin will expect ACEScct pixel values.",
                false, &colorManagement, &Record::cmsEnabled);
// The record carries the option index plus 1, the colour-space code.
inline constexpr Param cmsChoices = lookBuiltChoice<Record>(
    "globalSettings_cmsChoices", "i/o colorspace",
    "All embedded colourspace transforms are back and forth transforms. Pixel data are carried "
    "in and out as tagged here.",
    colorSpaceOptions, 0, &colorManagement, nullptr);
// Read at its current value: it does not animate.
inline constexpr Param rgcEnabled = lookBoolean<Record>(
    "globalSettings_rgcEnabled", "ACES reference gamut compress",
    "Enables or disables ACES reference gamut compress.\n\n"
    "👉 ACES reference gamut compress is the only mechanism that prevents out-of-gamut pixel "
    "values.\n"
    "Urvanthe does not handle out-of-gamut values correctly. However, if you're using multiple "
    "instances,\n"
    "applying gamut compression each time can progressively alter highly saturated colors.",
    true, &colorManagement, nullptr);
// "HD / 2K" by default, not the first option.
inline constexpr Param resolution =
    lookChoice<Record>("globalSettings_resolution", "resolution",
                       "Set project resolution to apply resolution adptation on textural effects.",
                       kResolutionOptions, 1, &resolutionGroup, nullptr);
inline constexpr Param resolutionCustom =
    lookDouble<Record>("globalSettings_resolutionCustom", "custom resolution", kEmptyHint, 1.0, 0.6,
                       8.0, &resolutionGroup, nullptr, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param roiEnabled =
    lookBoolean<Record>("globalSettings_roiEnabled", "enables region of interest",
                        "Show region of interest", false, &regionOfInterest, nullptr);
inline constexpr Param roi = lookBuiltChoice<Record>(
    "globalSettings_roi", "output ratio",
    "Set region of interest by ratio : defines the area of the image that is actually image (to "
    "exclude blanking from textural effects).",
    ratioOptions, 0, &regionOfInterest, nullptr);
inline constexpr Param roiCustom =
    lookDouble<Record>("globalSettings_roiCustom", "custom ratio", kEmptyHint, 1.0, 0.01, 5.0,
                       &regionOfInterest, nullptr, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param roiShow =
    lookBoolean("globalSettings_roiShow", "show image borders", "Show region of interest", false,
                &regionOfInterest, &Record::roiShow);
inline constexpr Param roiZoom =
    lookDouble("globalSettings_roiZoom", "zoom", kEmptyHint, 1.0, 1.0, 4.0, &regionTransform,
               &Record::roiZoom, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param roiOffsetWidth =
    lookDouble("globalSettings_roiOffsetWidth", "offset width", kEmptyHint, 0.0, -0.5, 0.5,
               &regionTransform, &Record::roiOffsetWidth, RecordConversion::AsIs, kDisabledDouble);
inline constexpr Param roiOffsetHeight =
    lookDouble("globalSettings_roiOffsetHeight", "offset height", kEmptyHint, 0.0, -0.5, 0.5,
               &regionTransform, &Record::roiOffsetHeight, RecordConversion::AsIs, kDisabledDouble);

inline constexpr const Param* all[] = {
    &cmsEnabled, &cmsChoices, &rgcEnabled, &resolution, &resolutionCustom, &roiEnabled,
    &roi,        &roiCustom,  &roiShow,    &roiZoom,    &roiOffsetWidth,   &roiOffsetHeight};

using Handles = LookParamTable<Record>;

} // namespace globalSettingsParams

// The settings of the whole frame: internal colour management, the resolution factor that scales
// the looks' spatial sizes, and the region of interest. No enabled switch, no presets.
class GlobalSettingsModule : public Module {
public:
    // The handles are fetched for globalSettingsParams::all.
    GlobalSettingsModule(BasePlugin* plugin, globalSettingsParams::Handles handles);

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

    globalSettingsParams::Handles handles;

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
