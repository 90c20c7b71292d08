#include "GrainModule.h"

#include "LookModuleDescription.h"

#include "vorCommon/ParamHelpers.h"

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>

namespace VOR {

namespace {

constexpr DoubleParamRow kGrainShape[] = {
    {"grain_grainSpatialGlobalOffset", "grain softness",
     "Grain spatial spread (global offset, all color layers impacted).", 0.5, 0.001, 1.0},
    {"grain_grainCorrelationCoeff", "dye coupler", "Color layers correlation.", 1.0, 0.00001, 1.0},
    {"grain_grainSize", "grain size", "Grain size.", 1.2, 0.5, 4.0},
};

constexpr DoubleParamRow kGrainBlend[] = {
    {"grain_grainBlend", "grain global blend", "Grain global blend.", 0.5, 0.0, 4.0},
    {"grain_grainLuma0", "grain < -2EV", "Grain blend for exposures below -2EV.", 0.5, 0.0, 1.0},
    {"grain_grainLuma1", "grain -2EV > +0EV", "Grain blend for exposures between -2EV and +0EV.",
     0.5, 0.0, 1.0},
    {"grain_grainLuma2", "grain +0EV > +2EV", "Grain blend for exposures between +0EV and +2EV.",
     0.5, 0.0, 1.0},
    {"grain_grainLuma3", "grain +2EV > +4EV", "Grain blend for exposures between +2EV and +4EV.",
     0.5, 0.0, 1.0},
    {"grain_grainLuma4", "grain +4EV > +6EV", "Grain blend for exposures between +4EV and +6EV.",
     0.5, 0.0, 1.0},
    {"grain_grainEdgeBlend", "grain edge gradient", "Grain edge modifier.", 0.4, -1.0, 1.0},
    {"grain_grainEdgeBlur", "grain edge blur", "Grain edge blur.", 0.1, 0.1, 10.0},
};

constexpr DoubleParamRow kGrainSaturation[] = {
    {"grain_grainGlobalSat", "grain saturation", "Grain global color saturation.", 1.0, 0.0, 2.0},
};
constexpr DoubleParamRow kGrainCuratedBlend[] = {
    {"grain_grainCuratedBlend", "grain curated mix blend",
     "Curated parametrization mix for grain color (0.0 = no color modification).", 1.0, 0.0, 1.0},
};

constexpr DoubleParamRow kGrainDisparity[] = {
    {"grain_grainSeparationStrength", "low light grain size",
     "Grain disparity between regular sized grains and fine sized grains according to image "
     "luminance.",
     1.2, 1.0, 1.5},
    {"grain_grainSeparationPivot", "low light threshold",
     "Grain separation tone pivot between regular sized grains and fine sized grains.", 0.055, 0.0,
     0.4},
};

constexpr DoubleParamRow kGrainVisuSolid[] = {
    {"grain_grainVisuSolid", "solid color", "Solid color for visualization.", 0.414, 0.0, 1.0},
};

// The six vertices of the tetrahedral colour mix, with the "35mm A" look, which is also what
// the twelve parameters start from.
struct TetraVertex {
    const char* suffix;
    const char* colour;
    const char* capitalisedColour;
    double hue;
    double saturation;
};

constexpr TetraVertex kCurated35mmA[] = {
    {"R", "red", "Red", 0.578, 0.55},         {"G", "green", "Green", 0.248, 0.808},
    {"B", "blue", "Blue", 0.009, 1.0},        {"C", "cyan", "Cyan", 0.119, 0.863},
    {"M", "magenta", "Magenta", 0.743, 0.44}, {"Y", "yellow", "Yellow", -0.009, 0.881},
};

// ">> advanced" starts from colours left as they are.
constexpr double kAdvancedHue = 0.0;
constexpr double kAdvancedSaturation = 1.0;

void describeTetraColours(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* group) {
    for (const TetraVertex& vertex : kCurated35mmA) {
        addDoubleParam(desc, group, std::string("grain_grainTetraHue") + vertex.suffix,
                       std::string("hue (") + vertex.colour + ")",
                       std::string(vertex.capitalisedColour) + " hue.", vertex.hue, -1.0, 1.0,
                       kLookDoubleIncrement, true);
        addDoubleParam(desc, group, std::string("grain_grainTetraSat") + vertex.suffix,
                       std::string("sat (") + vertex.colour + ")",
                       std::string(vertex.capitalisedColour) + " saturation.", vertex.saturation,
                       0.0, 1.0, kLookDoubleIncrement, true);
    }
}

void describeAdvanced(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor& moduleGroup) {
    OFX::GroupParamDescriptor* advanced =
        addPanelGroup(desc, moduleGroup, "grain_grainAdvanced_group", "advanced",
                      "Grain advanced parameters", false);
    describeTetraColours(desc, addPanelGroup(desc, *advanced, "grain_Advanced_Color_group",
                                             "grain color options",
                                             "Grain colors advanced parameters", true));

    OFX::GroupParamDescriptor* generation =
        addPanelGroup(desc, *advanced, "grain_Advanced_Generation_group",
                      "grain generation options", "Grain advanced generation options", true);
    addIntParam(desc, generation, "grain_grainTimeStep", "grain timestep",
                "Generate grain every X images.", 1, 1, 25, true, true);
    addIntParam(desc, generation, "grain_grainTimeOffset", "grain timestep offset",
                "Offsets first grain generation trigger (by X images).", 0, 0, 24, true, true);
    addIntParam(desc, generation, "grain_grainSeed", "grain seed", "Grain pseudo-random seed.", 0,
                0, 32767, true, true);
}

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
    registerParams({grainSpatialGlobalOffset,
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
                    grainSeparationPivot});
    registerViewingParams({grainVisuEnabled, grainVisualizeOptions, grainVisuSolid});
    // The timing belongs to the shot, not to the look: kept out of presets and usable while the
    // module is off.
    for (OFX::Param* param : std::initializer_list<OFX::Param*>{grainTimeStep, grainTimeOffset}) {
        registerParam({param, false, false, true, true});
    }
    init("grain", true);
}

GrainModule::~GrainModule() = default;

void GrainModule::describe(OFX::ImageEffectDescriptor& desc,
                           OFX::GroupParamDescriptor* presetsGroup) {
    OFX::GroupParamDescriptor* group = addLookModuleCommonParams(
        desc, presetsGroup,
        {"grain", "grain", "GRAIN", "Grain module", "Enables/Disables grain module."});
    addDoubleParams(desc, group, kGrainShape, kLookDoubleIncrement, true);

    addDoubleParams(desc,
                    addPanelGroup(desc, *group, "grain_grainBlend_group", "grain blend",
                                  "Grain blend parameters", true),
                    kGrainBlend, kLookDoubleIncrement, true);

    OFX::GroupParamDescriptor* colour = addPanelGroup(
        desc, *group, "grain_grainColor_group", "grain color", "Grain color parameters", true);
    addDoubleParams(desc, colour, kGrainSaturation, kLookDoubleIncrement, true);
    addChoiceParam(desc, colour, "grain_grainCuratedColorsChoice", "grain curated color mix",
                   "Curated parametrization for grain color (blendable).",
                   {"35mm A", ">> advanced"}, kCurated35mmAOption);
    addDoubleParams(desc, colour, kGrainCuratedBlend, kLookDoubleIncrement, true);

    addDoubleParams(desc,
                    addPanelGroup(desc, *group, "grain_grainDisparity_group", "grain disparity",
                                  "Grain disparity parameters", true),
                    kGrainDisparity, kLookDoubleIncrement, true);

    addBooleanParam(desc, group, "grain_grainVisuEnabled", "visualize grain",
                    "Enables/Disables grain visualization.", false);
    addChoiceParam(desc, group, "grain_grainVisualizeOptions", "visualize options",
                   "Options for visualizing grain.",
                   {"solid grey", "gradient", "solid color", "edge gradient"}, 0);
    addDoubleParams(desc, group, kGrainVisuSolid, kLookDoubleIncrement, true);

    describeAdvanced(desc, *group);
}

GrainModuleSettings& GrainModule::getSettings(double time, GrainModuleSettings& settings) const {
    const auto at = [time](const OFX::DoubleParam* param) { return param->getValueAtTime(time); };
    // The exposure zones and the global blend are tenths of what the panel shows.
    const auto tenthAt = [&at](const OFX::DoubleParam* param) {
        return static_cast<float>(at(param) / 10.0);
    };
    settings = GrainModuleSettings();
    settings.enabled = isEnabledAtTime(time);
    settings.spatialGlobalOffset = static_cast<float>(at(grainSpatialGlobalOffset));
    settings.channelMix = static_cast<float>(1.0 - at(grainCorrelationCoeff));
    settings.size = static_cast<float>(at(grainSize));
    settings.seed = grainSeed->getValueAtTime(time);
    settings.luma0 = tenthAt(grainLuma0);
    settings.luma1 = tenthAt(grainLuma1);
    settings.luma2 = tenthAt(grainLuma2);
    settings.luma3 = tenthAt(grainLuma3);
    settings.luma4 = tenthAt(grainLuma4);
    settings.edgeBlend = static_cast<float>(at(grainEdgeBlend));
    settings.edgeBlur = static_cast<float>(at(grainEdgeBlur));
    settings.blend = tenthAt(grainBlend);
    settings.globalSat = static_cast<float>(at(grainGlobalSat));
    settings.curatedBlend = static_cast<float>(at(grainCuratedBlend));
    settings.tetraHueR = static_cast<float>(at(grainTetraHueR));
    settings.tetraHueG = static_cast<float>(at(grainTetraHueG));
    settings.tetraHueB = static_cast<float>(at(grainTetraHueB));
    settings.tetraHueC = static_cast<float>(at(grainTetraHueC));
    settings.tetraHueM = static_cast<float>(at(grainTetraHueM));
    settings.tetraHueY = static_cast<float>(at(grainTetraHueY));
    settings.tetraSatR = static_cast<float>(at(grainTetraSatR));
    settings.tetraSatG = static_cast<float>(at(grainTetraSatG));
    settings.tetraSatB = static_cast<float>(at(grainTetraSatB));
    settings.tetraSatC = static_cast<float>(at(grainTetraSatC));
    settings.tetraSatM = static_cast<float>(at(grainTetraSatM));
    settings.tetraSatY = static_cast<float>(at(grainTetraSatY));
    settings.separationStrength = static_cast<float>(at(grainSeparationStrength));
    settings.separationPivot = static_cast<float>(at(grainSeparationPivot));
    settings.visuEnabled = grainVisuEnabled->getValueAtTime(time);
    grainVisualizeOptions->getValueAtTime(time, settings.visualizeOptions);
    settings.visuSolid = static_cast<float>(at(grainVisuSolid));
    settings.timeStep = grainTimeStep->getValueAtTime(time);
    settings.timeOffset = grainTimeOffset->getValueAtTime(time);
    return settings;
}

void GrainModule::setCuratedColors(std::int32_t choice) {
    const std::pair<OFX::DoubleParam*, OFX::DoubleParam*> vertices[] = {
        {grainTetraHueR, grainTetraSatR}, {grainTetraHueG, grainTetraSatG},
        {grainTetraHueB, grainTetraSatB}, {grainTetraHueC, grainTetraSatC},
        {grainTetraHueM, grainTetraSatM}, {grainTetraHueY, grainTetraSatY},
    };
    for (std::size_t vertex = 0; vertex < std::size(vertices); ++vertex) {
        const bool curated = choice == kCurated35mmAOption;
        vertices[vertex].first->setValue(curated ? kCurated35mmA[vertex].hue : kAdvancedHue);
        vertices[vertex].second->setValue(curated ? kCurated35mmA[vertex].saturation
                                                  : kAdvancedSaturation);
    }
}

} // namespace VOR
