#include "GlobalSettingsModule.h"

#include "SharedLists.h"
#include "vorCommon/ParamDefinition.h"
#include "vorCommon/ParamHelpers.h"

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace VOR {

namespace {

constexpr char kModuleName[] = "globalSettings";

// The option after the table entries of each choice.
constexpr int kCustomResolution = static_cast<int>(resolutionFactors.size());
constexpr int kNoRatio = 0;
constexpr int kCustomRatio = static_cast<int>(aspectRatios.size()) + 1;

constexpr char kEmptyHint[] = "";

// What a new instance starts with: the first colour space, "HD / 2K", no region.
constexpr int kDefaultColorSpace = 0;
constexpr int kDefaultResolution = 1;
constexpr double kDefaultRoiCustom = 1.0;

OFX::GroupParamDescriptor* addGroup(OFX::ImageEffectDescriptor& desc,
                                    OFX::GroupParamDescriptor& parent, const std::string& name,
                                    const std::string& label, bool open) {
    OFX::GroupParamDescriptor* group = requireDefinition(desc.defineGroupParam(name));
    group->setLabel(label);
    group->setOpen(open);
    group->setParent(parent);
    return group;
}

std::vector<std::string> colorSpaceOptions() {
    return {cameraColorSpaces.begin(), cameraColorSpaces.end()};
}

std::vector<std::string> resolutionOptions() {
    return {"720p", "HD / 2K", "UHD / 4K", "Ultra High Res (8K)", "custom"};
}

// Each ratio printed with "%f" and cut to four characters: "1.33", "2.00".
std::vector<std::string> roiOptions() {
    std::vector<std::string> options = {"none"};
    for (float ratio : aspectRatios) {
        char printed[32];
        std::snprintf(printed, sizeof printed, "%f", static_cast<double>(ratio));
        options.emplace_back(printed, 4);
    }
    options.emplace_back("custom");
    return options;
}

void describeColorManagement(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor& module) {
    OFX::GroupParamDescriptor* group =
        addGroup(desc, module, "gsColorManagementParamsGPD", "color management", true);
    addBooleanParam(desc, group, globalSettingsParams::cmsEnabled, "internal color management",
                    "Enables or disables internal plugin color management.\n\n"
                    "👉 When disabled, the plugin will expect ACEScct pixel values.",
                    false);
    addChoiceParam(desc, group, globalSettingsParams::cmsChoices, "i/o colorspace",
                   "All embedded colourspace transforms are back and forth transforms. Pixel data "
                   "are carried in and out as tagged here.",
                   colorSpaceOptions(), kDefaultColorSpace);
    addBooleanParam(desc, group, globalSettingsParams::rgcEnabled, "ACES reference gamut compress",
                    "Enables or disables ACES reference gamut compress.\n\n"
                    "👉 ACES reference gamut compress is the only mechanism that prevents "
                    "out-of-gamut pixel values.\n"
                    "Urvanthe does not handle out-of-gamut values correctly. However, if you're "
                    "using multiple instances,\n"
                    "applying gamut compression each time can progressively alter highly "
                    "saturated colors.",
                    true);
}

void describeResolution(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor& module) {
    OFX::GroupParamDescriptor* group =
        addGroup(desc, module, "gsResolutionParamsGPD", "resolution factor", true);
    addChoiceParam(desc, group, globalSettingsParams::resolution, "resolution",
                   "Set project resolution to apply resolution adptation on textural effects.",
                   resolutionOptions(), kDefaultResolution);
    addDoubleParam(desc, group, globalSettingsParams::resolutionCustom, "custom resolution",
                   kEmptyHint, 1.0, 0.6, 8.0, 0.0, false);
}

void describeRegionOfInterest(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor& module) {
    OFX::GroupParamDescriptor* group =
        addGroup(desc, module, "gsRoiParamsGPD", "region of interest", true);
    addBooleanParam(desc, group, globalSettingsParams::roiEnabled, "enables region of interest",
                    "Show region of interest", false);
    addChoiceParam(desc, group, globalSettingsParams::roi, "output ratio",
                   "Set region of interest by ratio : defines the area of the image that is "
                   "actually image (to exclude blanking from textural effects).",
                   roiOptions(), kNoRatio);
    addDoubleParam(desc, group, globalSettingsParams::roiCustom, "custom ratio", kEmptyHint,
                   kDefaultRoiCustom, 0.01, 5.0, 0.0, false);
    addBooleanParam(desc, group, globalSettingsParams::roiShow, "show image borders",
                    "Show region of interest", false);

    OFX::GroupParamDescriptor* transform =
        addGroup(desc, *group, "gsRoiTransformGPD", "region transform", false);
    addDoubleParam(desc, transform, globalSettingsParams::roiZoom, "zoom", kEmptyHint, 1.0, 1.0,
                   4.0, 0.0, false);
    addDoubleParam(desc, transform, globalSettingsParams::roiOffsetWidth, "offset width",
                   kEmptyHint, 0.0, -0.5, 0.5, 0.0, false);
    addDoubleParam(desc, transform, globalSettingsParams::roiOffsetHeight, "offset height",
                   kEmptyHint, 0.0, -0.5, 0.5, 0.0, false);
}

int choiceAt(const OFX::ChoiceParam& choice, double time) {
    int option = 0;
    choice.getValueAtTime(time, option);
    return option;
}

int currentChoice(const OFX::ChoiceParam& choice) {
    int option = 0;
    choice.getValue(option);
    return option;
}

} // namespace

GlobalSettingsModule::GlobalSettingsModule(
    BasePlugin* plugin, OFX::BooleanParam* cmsEnabled, OFX::ChoiceParam* cmsChoices,
    OFX::BooleanParam* rgcEnabled, OFX::ChoiceParam* resolution, OFX::DoubleParam* resolutionCustom,
    OFX::BooleanParam* roiEnabled, OFX::ChoiceParam* roi, OFX::DoubleParam* roiCustom,
    OFX::DoubleParam* roiZoom, OFX::DoubleParam* roiOffsetWidth, OFX::DoubleParam* roiOffsetHeight,
    OFX::BooleanParam* roiShow)
    : Module(plugin), cmsEnabled(cmsEnabled), cmsChoices(cmsChoices), rgcEnabled(rgcEnabled),
      resolution(resolution), resolutionCustom(resolutionCustom), roiEnabled(roiEnabled), roi(roi),
      roiCustom(roiCustom), roiZoom(roiZoom), roiOffsetWidth(roiOffsetWidth),
      roiOffsetHeight(roiOffsetHeight), roiShow(roiShow) {
    registerParams({cmsEnabled, cmsChoices, rgcEnabled, resolution, resolutionCustom, roiEnabled,
                    roi, roiCustom, roiZoom, roiOffsetWidth, roiOffsetHeight, roiShow});
    init(kModuleName, false);
}

void GlobalSettingsModule::describe(OFX::ImageEffectDescriptor& desc) {
    OFX::GroupParamDescriptor* module = addModuleGroup(desc, kModuleName, "GLOBAL SETTINGS");
    describeColorManagement(desc, *module);
    describeResolution(desc, *module);
    describeRegionOfInterest(desc, *module);
}

GlobalModuleSettings GlobalSettingsModule::defaultSettings() {
    GlobalModuleSettings settings;
    settings.cmsColorSpace = kDefaultColorSpace + 1;
    settings.resolutionFactor = resolutionFactors[kDefaultResolution];
    settings.roiRatio = static_cast<float>(kDefaultRoiCustom);
    return settings;
}

bool GlobalSettingsModule::isEnabledAtTime(double time) const {
    return choiceAt(*roi, time) >= 1 && roiEnabled->getValueAtTime(time);
}

void GlobalSettingsModule::updateEnabledState() {
    cacheRoiEnabled = -1;
    cacheRoiChoice = -1;
    cacheResolutionCustom = -1;
    cacheCmsEnabled = -1;
    Module::updateEnabledState();
}

void GlobalSettingsModule::updateDependentParams() {
    updateResolutionState();
    updateRoiState();
    updateCmsState();
}

void GlobalSettingsModule::updateResolutionState() {
    const std::int32_t custom = currentChoice(*resolution) == kCustomResolution ? 1 : 0;
    if (custom == cacheResolutionCustom) {
        return;
    }
    resolutionCustom->setEnabled(custom == 1);
    cacheResolutionCustom = custom;
}

void GlobalSettingsModule::updateRoiState() {
    const bool on = roiEnabled->getValue();
    const std::int32_t choice = currentChoice(*roi);
    if (static_cast<std::int32_t>(on) == cacheRoiEnabled && choice == cacheRoiChoice) {
        return;
    }
    roi->setEnabled(on);
    roiCustom->setEnabled(on && choice == kCustomRatio);
    for (OFX::Param* param :
         std::initializer_list<OFX::Param*>{roiZoom, roiOffsetWidth, roiOffsetHeight, roiShow}) {
        param->setEnabled(on);
    }
    cacheRoiEnabled = on;
    cacheRoiChoice = choice;
}

void GlobalSettingsModule::updateCmsState() {
    const bool on = cmsEnabled->getValue();
    if (static_cast<std::int32_t>(on) == cacheCmsEnabled) {
        return;
    }
    cmsChoices->setEnabled(on);
    rgcEnabled->setEnabled(on);
    cacheCmsEnabled = on;
}

GlobalModuleSettings& GlobalSettingsModule::getSettings(double time,
                                                        GlobalModuleSettings& settings) {
    settings = GlobalModuleSettings();
    settings.cmsEnabled = cmsEnabled->getValueAtTime(time);
    settings.cmsColorSpace = choiceAt(*cmsChoices, time) + 1;
    settings.rgcEnabled = rgcEnabled->getValue();
    settings.roiActive = isEnabledAtTime(time);
    settings.resolutionFactor = resolutionFactorAt(time);
    settings.roiRatio = roiRatioAt(time);
    settings.roiZoom = static_cast<float>(roiZoom->getValueAtTime(time));
    settings.roiOffsetWidth = static_cast<float>(roiOffsetWidth->getValueAtTime(time));
    settings.roiOffsetHeight = static_cast<float>(roiOffsetHeight->getValueAtTime(time));
    settings.roiShow = roiShow->getValueAtTime(time);
    return settings;
}

float GlobalSettingsModule::resolutionFactorAt(double time) {
    const int index = choiceAt(*resolution, time);
    if (index < 0 || index >= kCustomResolution) {
        return static_cast<float>(resolutionCustom->getValueAtTime(time));
    }
    const float factor = resolutionFactors[static_cast<std::size_t>(index)];
    if (index != lastResolutionIndex) {
        resolutionCustom->setValue(factor);
        lastResolutionIndex = index;
    }
    return factor;
}

float GlobalSettingsModule::roiRatioAt(double time) {
    const int index = choiceAt(*roi, time);
    if (index <= kNoRatio || index >= kCustomRatio) {
        return static_cast<float>(roiCustom->getValueAtTime(time));
    }
    const float ratio = aspectRatios[static_cast<std::size_t>(index - 1)];
    if (index != lastRoiIndex) {
        roiCustom->setValue(ratio);
        lastRoiIndex = index;
    }
    return ratio;
}

} // namespace VOR
