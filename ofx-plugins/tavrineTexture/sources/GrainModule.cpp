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

// Where the viewing aids and then the shot timing start in the constructor's order.
constexpr std::size_t kFirstViewing = 29;
constexpr std::size_t kFirstTiming = 32;
static_assert(grainParams::constructorOrder[kFirstViewing] == &grainParams::grainVisuEnabled);
static_assert(grainParams::constructorOrder[kFirstTiming] == &grainParams::grainTimeStep);

} // namespace

GrainModule::GrainModule(
    BasePlugin* plugin, OFX::BooleanParam* enabledParam, OFX::StrChoiceParam* presetParam,
    OFX::StringParam* lastPresetParam, OFX::StrChoiceParam* recallPresetParam,
    OFX::DoubleParam* grainSpatialGlobalOffset, OFX::DoubleParam* grainCorrelationCoeff,
    OFX::DoubleParam* grainSize, OFX::IntParam* grainSeed, OFX::DoubleParam* grainLuma0,
    OFX::DoubleParam* grainLuma1, OFX::DoubleParam* grainLuma2, OFX::DoubleParam* grainLuma3,
    OFX::DoubleParam* grainLuma4, OFX::DoubleParam* grainEdgeBlend, OFX::DoubleParam* grainEdgeBlur,
    OFX::DoubleParam* grainBlend, OFX::DoubleParam* grainGlobalSat,
    OFX::ChoiceParam* grainCuratedColorsChoice, OFX::DoubleParam* grainCuratedBlend,
    OFX::DoubleParam* grainTetraHueR, OFX::DoubleParam* grainTetraHueG,
    OFX::DoubleParam* grainTetraHueB, OFX::DoubleParam* grainTetraHueC,
    OFX::DoubleParam* grainTetraHueM, OFX::DoubleParam* grainTetraHueY,
    OFX::DoubleParam* grainTetraSatR, OFX::DoubleParam* grainTetraSatG,
    OFX::DoubleParam* grainTetraSatB, OFX::DoubleParam* grainTetraSatC,
    OFX::DoubleParam* grainTetraSatM, OFX::DoubleParam* grainTetraSatY,
    OFX::DoubleParam* grainSeparationStrength, OFX::DoubleParam* grainSeparationPivot,
    OFX::BooleanParam* grainVisuEnabled, OFX::ChoiceParam* grainVisualizeOptions,
    OFX::DoubleParam* grainVisuSolid, OFX::IntParam* grainTimeStep, OFX::IntParam* grainTimeOffset)
    : Module(plugin, enabledParam, presetParam, lastPresetParam, recallPresetParam),
      grainSpatialGlobalOffset(grainSpatialGlobalOffset),
      grainCorrelationCoeff(grainCorrelationCoeff), grainSize(grainSize), grainSeed(grainSeed),
      grainLuma0(grainLuma0), grainLuma1(grainLuma1), grainLuma2(grainLuma2),
      grainLuma3(grainLuma3), grainLuma4(grainLuma4), grainEdgeBlend(grainEdgeBlend),
      grainEdgeBlur(grainEdgeBlur), grainBlend(grainBlend), grainGlobalSat(grainGlobalSat),
      grainCuratedColorsChoice(grainCuratedColorsChoice), grainCuratedBlend(grainCuratedBlend),
      grainTetraHueR(grainTetraHueR), grainTetraHueG(grainTetraHueG),
      grainTetraHueB(grainTetraHueB), grainTetraHueC(grainTetraHueC),
      grainTetraHueM(grainTetraHueM), grainTetraHueY(grainTetraHueY),
      grainTetraSatR(grainTetraSatR), grainTetraSatG(grainTetraSatG),
      grainTetraSatB(grainTetraSatB), grainTetraSatC(grainTetraSatC),
      grainTetraSatM(grainTetraSatM), grainTetraSatY(grainTetraSatY),
      grainSeparationStrength(grainSeparationStrength), grainSeparationPivot(grainSeparationPivot),
      grainVisuEnabled(grainVisuEnabled), grainVisualizeOptions(grainVisualizeOptions),
      grainVisuSolid(grainVisuSolid), grainTimeStep(grainTimeStep),
      grainTimeOffset(grainTimeOffset) {
    const auto all = handles();
    OFX::Param* const* const viewing = all.data() + kFirstViewing;
    OFX::Param* const* const timing = all.data() + kFirstTiming;
    registerParams(all.data(), viewing);
    registerViewingParams(viewing, timing);
    // The timing belongs to the shot, not to the look: kept out of presets and usable while the
    // module is off.
    for (OFX::Param* const* param = timing; param != all.data() + all.size(); ++param) {
        registerParam({*param, false, false, true, true});
    }
    init("grain", true);
}

GrainModule::~GrainModule() = default;

std::array<OFX::Param*, std::size(grainParams::constructorOrder)> GrainModule::handles() const {
    return {grainSpatialGlobalOffset,
            grainCorrelationCoeff,
            grainSize,
            grainSeed,
            grainLuma0,
            grainLuma1,
            grainLuma2,
            grainLuma3,
            grainLuma4,
            grainEdgeBlend,
            grainEdgeBlur,
            grainBlend,
            grainGlobalSat,
            grainCuratedColorsChoice,
            grainCuratedBlend,
            grainTetraHueR,
            grainTetraHueG,
            grainTetraHueB,
            grainTetraHueC,
            grainTetraHueM,
            grainTetraHueY,
            grainTetraSatR,
            grainTetraSatG,
            grainTetraSatB,
            grainTetraSatC,
            grainTetraSatM,
            grainTetraSatY,
            grainSeparationStrength,
            grainSeparationPivot,
            grainVisuEnabled,
            grainVisualizeOptions,
            grainVisuSolid,
            grainTimeStep,
            grainTimeOffset};
}

void GrainModule::describe(OFX::ImageEffectDescriptor& desc,
                           OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group = addLookModuleCommonParams(
        desc, presetsGroup,
        {"grain", "grain", "GRAIN", "Grain module", "Enables/Disables grain module."});
    describeLookParams(desc, *group, grainParams::all, kLookDoubleIncrement);
}

GrainModuleSettings& GrainModule::getSettings(double time, GrainModuleSettings& settings) const {
    settings = GrainModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    readLookParams(grainParams::constructorOrder, handles(), time, settings);
    return settings;
}

void GrainModule::setCuratedColors(std::int32_t choice) {
    using Declared = const grainParams::Param*;
    const std::pair<OFX::DoubleParam*, Declared> hues[] = {
        {grainTetraHueR, &grainParams::grainTetraHueR},
        {grainTetraHueG, &grainParams::grainTetraHueG},
        {grainTetraHueB, &grainParams::grainTetraHueB},
        {grainTetraHueC, &grainParams::grainTetraHueC},
        {grainTetraHueM, &grainParams::grainTetraHueM},
        {grainTetraHueY, &grainParams::grainTetraHueY},
    };
    const std::pair<OFX::DoubleParam*, Declared> saturations[] = {
        {grainTetraSatR, &grainParams::grainTetraSatR},
        {grainTetraSatG, &grainParams::grainTetraSatG},
        {grainTetraSatB, &grainParams::grainTetraSatB},
        {grainTetraSatC, &grainParams::grainTetraSatC},
        {grainTetraSatM, &grainParams::grainTetraSatM},
        {grainTetraSatY, &grainParams::grainTetraSatY},
    };
    // "35mm A" is what the twelve parameters start from.
    const bool curated = choice == kCurated35mmAOption;
    for (std::size_t vertex = 0; vertex < std::size(hues); ++vertex) {
        hues[vertex].first->setValue(curated ? hues[vertex].second->description.defaultValue
                                             : kAdvancedHue);
        saturations[vertex].first->setValue(
            curated ? saturations[vertex].second->description.defaultValue : kAdvancedSaturation);
    }
}

} // namespace VOR
