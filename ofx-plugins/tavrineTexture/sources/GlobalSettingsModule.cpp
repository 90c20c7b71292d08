/*
 * Reads the global settings parameters into the frame record and keeps their editable states in
 * step with the switches and choices. getSettings resets the record, lets the handle table fill
 * the fields tied directly to parameters, then sets the computed ones: the colour-space code, the
 * region's active flag, the resolution factor and the ratio. The update*State methods compare
 * their inputs with cached copies, so setEnabled reaches the host only on a change, and
 * updateEnabledState clears those caches. The resolution and ratio readers also copy a newly
 * chosen table entry into the matching custom double.
 */
#include "GlobalSettingsModule.h"

#include "SharedLists.h"
#include "vorCommon/ParamHelpers.h"

#include <cstdio>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace VOR {

namespace {

constexpr char kModuleName[] = "globalSettings";

// The option after the table entries of each choice.
constexpr int kCustomResolution = static_cast<int>(resolutionFactors.size());
// Option 0 of the ratio choice is "none", so the table ratios sit at options 1 to the table size
// and custom one past them: with three ratios, custom is option 4.
constexpr int kNoRatio = 0;
constexpr int kCustomRatio = static_cast<int>(aspectRatios.size()) + 1;

// Its doubles are defined with no increment of their own.
constexpr double kNoIncrement = 0.0;

// Option index at a given time, used on the render path; currentChoice below reads the current
// value for the interface-side state updates.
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

namespace globalSettingsParams {

std::vector<std::string> colorSpaceOptions() {
    return {cameraColorSpaces.begin(), cameraColorSpaces.end()};
}

std::vector<std::string> ratioOptions() {
    std::vector<std::string> options = {"none"};
    for (float ratio : aspectRatios) {
        char printed[32];
        // For a ratio under 10, such as 2.39f, "%f" prints "2.390000", and keeping four characters
        // leaves "2.39".
        std::snprintf(printed, sizeof printed, "%f", static_cast<double>(ratio));
        options.emplace_back(printed, 4);
    }
    options.emplace_back("custom");
    return options;
}

} // namespace globalSettingsParams

GlobalSettingsModule::GlobalSettingsModule(BasePlugin* plugin,
                                           globalSettingsParams::Handles handles)
    : Module(plugin), handles(std::move(handles)) {
    // Registers through this->handles, since the constructor parameter has just been moved from.
    registerParams(this->handles.registryEntries());
    init(kModuleName, false);
}

void GlobalSettingsModule::describe(OFX::ImageEffectDescriptor& desc) {
    OFX::GroupParamDescriptor* module = addModuleGroup(desc, kModuleName, "GLOBAL SETTINGS");
    describeLookParams(desc, *module, globalSettingsParams::all, kNoIncrement);
}

GlobalModuleSettings GlobalSettingsModule::defaultSettings() {
    using namespace globalSettingsParams;
    GlobalModuleSettings settings;
    storeLookDefaults(all, settings);
    settings.cmsColorSpace = static_cast<int>(cmsChoices.description.defaultValue) + 1;
    // The default option 1 is a table entry, so it indexes resolutionFactors directly, without the
    // custom branch of resolutionFactorAt.
    settings.resolutionFactor =
        resolutionFactors[static_cast<std::size_t>(resolution.description.defaultValue)];
    // No ratio chosen by default: the custom one.
    settings.roiRatio = static_cast<float>(roiCustom.description.defaultValue);
    return settings;
}

bool GlobalSettingsModule::isEnabledAtTime(double time) const {
    // Option 0 is "none"; every option from 1 up, custom included, counts as a chosen ratio.
    return choiceAt(handles.get<OFX::ChoiceParam>(globalSettingsParams::roi), time) >= 1 &&
           handles.get<OFX::BooleanParam>(globalSettingsParams::roiEnabled).getValueAtTime(time);
}

void GlobalSettingsModule::updateEnabledState() {
    // -1 matches no 0/1 flag or option index, so the next pass of each update*State method
    // rewrites its host states.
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
    using namespace globalSettingsParams;
    // Only the last option, one past the table, makes the custom resolution editable.
    const std::int32_t custom =
        currentChoice(handles.get<OFX::ChoiceParam>(resolution)) == kCustomResolution ? 1 : 0;
    if (custom == cacheResolutionCustom) {
        return;
    }
    handles.get<OFX::DoubleParam>(resolutionCustom).setEnabled(custom == 1);
    cacheResolutionCustom = custom;
}

void GlobalSettingsModule::updateRoiState() {
    using namespace globalSettingsParams;
    const bool on = handles.get<OFX::BooleanParam>(roiEnabled).getValue();
    const std::int32_t choice = currentChoice(handles.get<OFX::ChoiceParam>(roi));
    // Both inputs count: with the region on, moving between a table ratio and custom flips only
    // the custom ratio's state.
    if (static_cast<std::int32_t>(on) == cacheRoiEnabled && choice == cacheRoiChoice) {
        return;
    }
    handles.get<OFX::ChoiceParam>(roi).setEnabled(on);
    handles.get<OFX::DoubleParam>(roiCustom).setEnabled(on && choice == kCustomRatio);
    for (const Param* param : {&roiZoom, &roiOffsetWidth, &roiOffsetHeight}) {
        handles.get<OFX::DoubleParam>(*param).setEnabled(on);
    }
    handles.get<OFX::BooleanParam>(roiShow).setEnabled(on);
    cacheRoiEnabled = on;
    cacheRoiChoice = choice;
}

void GlobalSettingsModule::updateCmsState() {
    using namespace globalSettingsParams;
    const bool on = handles.get<OFX::BooleanParam>(cmsEnabled).getValue();
    if (static_cast<std::int32_t>(on) == cacheCmsEnabled) {
        return;
    }
    handles.get<OFX::ChoiceParam>(cmsChoices).setEnabled(on);
    handles.get<OFX::BooleanParam>(rgcEnabled).setEnabled(on);
    cacheCmsEnabled = on;
}

GlobalModuleSettings& GlobalSettingsModule::getSettings(double time,
                                                        GlobalModuleSettings& settings) {
    using namespace globalSettingsParams;
    // Starting from a fresh record means fields that no parameter fills carry their constructed
    // values, not the previous frame's.
    settings = GlobalModuleSettings();
    handles.read(time, settings);
    settings.cmsColorSpace = choiceAt(handles.get<OFX::ChoiceParam>(cmsChoices), time) + 1;
    settings.rgcEnabled = handles.get<OFX::BooleanParam>(rgcEnabled).getValue();
    settings.roiActive = isEnabledAtTime(time);
    settings.resolutionFactor = resolutionFactorAt(time);
    settings.roiRatio = roiRatioAt(time);
    return settings;
}

float GlobalSettingsModule::resolutionFactorAt(double time) {
    OFX::DoubleParam& custom =
        handles.get<OFX::DoubleParam>(globalSettingsParams::resolutionCustom);
    const int index =
        choiceAt(handles.get<OFX::ChoiceParam>(globalSettingsParams::resolution), time);
    // A negative index or the custom option falls back to the custom double at the time.
    if (index < 0 || index >= kCustomResolution) {
        return static_cast<float>(custom.getValueAtTime(time));
    }
    const float factor = resolutionFactors[static_cast<std::size_t>(index)];
    // lastResolutionIndex starts at -1, so the first table read always writes. After that,
    // choosing option 2 writes resolutionFactors[2] once, and later frames at option 2 skip
    // setValue.
    if (index != lastResolutionIndex) {
        custom.setValue(factor);
        lastResolutionIndex = index;
    }
    return factor;
}

float GlobalSettingsModule::roiRatioAt(double time) {
    OFX::DoubleParam& custom = handles.get<OFX::DoubleParam>(globalSettingsParams::roiCustom);
    const int index = choiceAt(handles.get<OFX::ChoiceParam>(globalSettingsParams::roi), time);
    // Option 0 ("none") also reads the custom value; isEnabledAtTime keeps the region inactive
    // then.
    if (index <= kNoRatio || index >= kCustomRatio) {
        return static_cast<float>(custom.getValueAtTime(time));
    }
    // The options are shifted by "none": option 1 reads aspectRatios[0].
    const float ratio = aspectRatios[static_cast<std::size_t>(index - 1)];
    if (index != lastRoiIndex) {
        custom.setValue(ratio);
        lastRoiIndex = index;
    }
    return ratio;
}

} // namespace VOR
