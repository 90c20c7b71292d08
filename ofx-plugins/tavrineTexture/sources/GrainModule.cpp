/*
 * Connects the grain parameter table to the module base and turns it into the grain part of the
 * frame settings. The constructor registers the moved-in handles and inits the module as "grain".
 * describe adds the common look-module parameters, then the grain ones into the group that call
 * returns. getSettings resets the record, takes enabled from the base at the time and lets the
 * table read every directly tied field. setCuratedColors writes the twelve tetrahedral values.
 */
#include "GrainModule.h"

#include "LookModuleDescription.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace VOR {

namespace {

// ">> advanced" starts from colours left as they are.
constexpr double kAdvancedHue = 0.0;
constexpr double kAdvancedSaturation = 1.0;

} // namespace

GrainModule::GrainModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                         OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                         OFX::StrChoiceParam* recallPresetParam, grainParams::Handles handles)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      handles(std::move(handles)) {
    registerParams(this->handles.registryEntries());
    init("grain", true);
}

GrainModule::~GrainModule() = default;

void GrainModule::describe(OFX::ImageEffectDescriptor& desc,
                           OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group = addLookModuleCommonParams(
        desc, presetsGroup,
        {"grain", "grain", "GRAIN", "Grain module", "Enables/Disables grain module."});
    describeLookParams(desc, *group, grainParams::all, kLookDoubleIncrement);
}

GrainModuleSettings& GrainModule::getSettings(double time, GrainModuleSettings& settings) const {
    // Resetting first leaves fields that no parameter fills at their constructed values.
    settings = GrainModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    handles.read(time, settings);
    return settings;
}

void GrainModule::setCuratedColors(std::int32_t choice) {
    using namespace grainParams;
    const Param* const hues[] = {&grainTetraHueR, &grainTetraHueG, &grainTetraHueB,
                                 &grainTetraHueC, &grainTetraHueM, &grainTetraHueY};
    const Param* const saturations[] = {&grainTetraSatR, &grainTetraSatG, &grainTetraSatB,
                                        &grainTetraSatC, &grainTetraSatM, &grainTetraSatY};
    // "35mm A" is what the twelve parameters start from.
    const bool curated = choice == kCurated35mmAOption;
    // One index walks both arrays, 0 red through 5 yellow, so the two lists must keep the same
    // colour order.
    for (std::size_t vertex = 0; vertex < std::size(hues); ++vertex) {
        handles.get<OFX::DoubleParam>(*hues[vertex])
            .setValue(curated ? hues[vertex]->description.defaultValue : kAdvancedHue);
        handles.get<OFX::DoubleParam>(*saturations[vertex])
            .setValue(curated ? saturations[vertex]->description.defaultValue
                              : kAdvancedSaturation);
    }
}

} // namespace VOR
