/*
 * Declares the grain parameters and the module that reads them. Each declaration pairs a host
 * name, label, hint and default with a range for numbers, a panel group and the record field it
 * fills, plus a conversion or flags where given. The list all orders them for the panel, and the
 * handle table is fetched for it. The curated colour choice fills no field;
 * GrainModule::setCuratedColors writes the twelve tetrahedral values for it, while getSettings
 * reads the rest into GrainModuleSettings through the table.
 */
#pragma once

#include "LookParamDeclaration.h"
#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// The options of "grain_grainCuratedColorsChoice": the "35mm A" colours, and ">> advanced",
// where the twelve colour values are the user's own.
inline constexpr int kCurated35mmAOption = 0;
// The two options' indices must follow the order of kCuratedColorOptions.
inline constexpr int kCuratedAdvancedOption = 1;

// The grain parameters, each declared once; the list gives the panel's order.
namespace grainParams {

using Param = LookParam<GrainModuleSettings>;
using Record = GrainModuleSettings;

// Top-level groups have a null parent; colourOptions and generation name advanced instead.
inline constexpr LookGroup blendGroup{"grain_grainBlend_group", "grain blend",
                                      "Grain blend parameters", nullptr, true};
inline constexpr LookGroup colourGroup{"grain_grainColor_group", "grain color",
                                       "Grain color parameters", nullptr, true};
inline constexpr LookGroup disparityGroup{"grain_grainDisparity_group", "grain disparity",
                                          "Grain disparity parameters", nullptr, true};
// No parameter in all names this group directly; it only holds the two option groups below.
inline constexpr LookGroup advanced{"grain_grainAdvanced_group", "advanced",
                                    "Grain advanced parameters", nullptr, false};
inline constexpr LookGroup colourOptions{"grain_Advanced_Color_group", "grain color options",
                                         "Grain colors advanced parameters", &advanced, true};
inline constexpr LookGroup generation{"grain_Advanced_Generation_group", "grain generation options",
                                      "Grain advanced generation options", &advanced, true};

// Index 0 is both the default of grainCuratedColorsChoice and the option whose values are the
// tetrahedral defaults.
inline constexpr const char* kCuratedColorOptions[] = {"35mm A", ">> advanced"};
// Option 0, "solid grey", is the default of grainVisualizeOptions.
inline constexpr const char* kVisualizeOptions[] = {"solid grey", "gradient", "solid color",
                                                    "edge gradient"};

// The 0.001 minimum keeps the global offset above zero.
inline constexpr Param grainSpatialGlobalOffset =
    lookDouble("grain_grainSpatialGlobalOffset", "grain softness",
               "Grain spatial spread (global offset, all color layers impacted).", 0.5, 0.001, 1.0,
               nullptr, &Record::spatialGlobalOffset);
// Fills channelMix through the OneMinus conversion, the only one in this list; the 0.00001 minimum
// keeps the coefficient above zero.
inline constexpr Param grainCorrelationCoeff =
    lookDouble("grain_grainCorrelationCoeff", "dye coupler", "Color layers correlation.", 1.0,
               0.00001, 1.0, nullptr, &Record::channelMix, RecordConversion::OneMinus);
inline constexpr Param grainSize = lookDouble("grain_grainSize", "grain size", "Grain size.", 1.2,
                                              0.5, 4.0, nullptr, &Record::size);
// The exposure zones and the global blend are tenths of what the panel shows.
inline constexpr Param grainBlend =
    lookDouble("grain_grainBlend", "grain global blend", "Grain global blend.", 0.5, 0.0, 4.0,
               &blendGroup, &Record::blend, RecordConversion::Tenth);
// With the Tenth conversion, the default 0.5 reaches the record as 0.05, as for the four zones
// below; the global blend's maximum 4.0 becomes 0.4.
inline constexpr Param grainLuma0 =
    lookDouble("grain_grainLuma0", "grain < -2EV", "Grain blend for exposures below -2EV.", 0.5,
               0.0, 1.0, &blendGroup, &Record::luma0, RecordConversion::Tenth);
inline constexpr Param grainLuma1 = lookDouble(
    "grain_grainLuma1", "grain -2EV > +0EV", "Grain blend for exposures between -2EV and +0EV.",
    0.5, 0.0, 1.0, &blendGroup, &Record::luma1, RecordConversion::Tenth);
inline constexpr Param grainLuma2 = lookDouble(
    "grain_grainLuma2", "grain +0EV > +2EV", "Grain blend for exposures between +0EV and +2EV.",
    0.5, 0.0, 1.0, &blendGroup, &Record::luma2, RecordConversion::Tenth);
inline constexpr Param grainLuma3 = lookDouble(
    "grain_grainLuma3", "grain +2EV > +4EV", "Grain blend for exposures between +2EV and +4EV.",
    0.5, 0.0, 1.0, &blendGroup, &Record::luma3, RecordConversion::Tenth);
// The five zones step by 2EV, and this last one ends at +6EV.
inline constexpr Param grainLuma4 = lookDouble(
    "grain_grainLuma4", "grain +4EV > +6EV", "Grain blend for exposures between +4EV and +6EV.",
    0.5, 0.0, 1.0, &blendGroup, &Record::luma4, RecordConversion::Tenth);
// Its range, -1 to 1, lets the edge modifier go negative; the default is 0.4.
inline constexpr Param grainEdgeBlend =
    lookDouble("grain_grainEdgeBlend", "grain edge gradient", "Grain edge modifier.", 0.4, -1.0,
               1.0, &blendGroup, &Record::edgeBlend);
// The minimum equals the default, 0.1, so the blur can only be raised from its default.
inline constexpr Param grainEdgeBlur =
    lookDouble("grain_grainEdgeBlur", "grain edge blur", "Grain edge blur.", 0.1, 0.1, 10.0,
               &blendGroup, &Record::edgeBlur);
inline constexpr Param grainGlobalSat =
    lookDouble("grain_grainGlobalSat", "grain saturation", "Grain global color saturation.", 1.0,
               0.0, 2.0, &colourGroup, &Record::globalSat);
// Acts only through the twelve colour values it writes (GrainModule::setCuratedColors).
inline constexpr Param grainCuratedColorsChoice =
    lookChoice<Record>("grain_grainCuratedColorsChoice", "grain curated color mix",
                       "Curated parametrization for grain color (blendable).", kCuratedColorOptions,
                       kCurated35mmAOption, &colourGroup, nullptr);
// Defaults to 1.0, the full curated mix, on a 0 to 1 range.
inline constexpr Param grainCuratedBlend =
    lookDouble("grain_grainCuratedBlend", "grain curated mix blend",
               "Curated parametrization mix for grain color (0.0 = no color modification).", 1.0,
               0.0, 1.0, &colourGroup, &Record::curatedBlend);
inline constexpr Param grainSeparationStrength =
    lookDouble("grain_grainSeparationStrength", "low light grain size",
               "Grain disparity between regular sized grains and fine sized grains according to "
               "image luminance.",
               1.2, 1.0, 1.5, &disparityGroup, &Record::separationStrength);
inline constexpr Param grainSeparationPivot =
    lookDouble("grain_grainSeparationPivot", "low light threshold",
               "Grain separation tone pivot between regular sized grains and fine sized grains.",
               0.055, 0.0, 0.4, &disparityGroup, &Record::separationPivot);
// All three visualization parameters carry kViewingAid, the flag the spatial equalizer's zone
// display also uses.
inline constexpr Param grainVisuEnabled = lookBoolean(
    "grain_grainVisuEnabled", "visualize grain", "Enables/Disables grain visualization.", false,
    nullptr, &Record::visuEnabled, kViewingAid);
// Its chosen option goes into visualizeOptions; of the two grain choices, this is the only one
// that fills a record field.
inline constexpr Param grainVisualizeOptions =
    lookChoice("grain_grainVisualizeOptions", "visualize options", "Options for visualizing grain.",
               kVisualizeOptions, 0, nullptr, &Record::visualizeOptions, kViewingAid);
inline constexpr Param grainVisuSolid =
    lookDouble("grain_grainVisuSolid", "solid color", "Solid color for visualization.", 0.414, 0.0,
               1.0, nullptr, &Record::visuSolid, RecordConversion::AsIs, kViewingAid);
// The tetrahedral colour mix; the defaults are the "35mm A" colours.
inline constexpr Param grainTetraHueR =
    lookDouble("grain_grainTetraHueR", "hue (red)", "Red hue.", 0.578, -1.0, 1.0, &colourOptions,
               &Record::tetraHueR);
// Saturations run from 0 to 1 while hues run from -1 to 1. ">> advanced" resets every hue to 0 and
// every saturation to 1.
inline constexpr Param grainTetraSatR =
    lookDouble("grain_grainTetraSatR", "sat (red)", "Red saturation.", 0.55, 0.0, 1.0,
               &colourOptions, &Record::tetraSatR);
inline constexpr Param grainTetraHueG =
    lookDouble("grain_grainTetraHueG", "hue (green)", "Green hue.", 0.248, -1.0, 1.0,
               &colourOptions, &Record::tetraHueG);
inline constexpr Param grainTetraSatG =
    lookDouble("grain_grainTetraSatG", "sat (green)", "Green saturation.", 0.808, 0.0, 1.0,
               &colourOptions, &Record::tetraSatG);
inline constexpr Param grainTetraHueB =
    lookDouble("grain_grainTetraHueB", "hue (blue)", "Blue hue.", 0.009, -1.0, 1.0, &colourOptions,
               &Record::tetraHueB);
// Blue saturation's default is already 1.0, the same value ">> advanced" writes.
inline constexpr Param grainTetraSatB =
    lookDouble("grain_grainTetraSatB", "sat (blue)", "Blue saturation.", 1.0, 0.0, 1.0,
               &colourOptions, &Record::tetraSatB);
inline constexpr Param grainTetraHueC =
    lookDouble("grain_grainTetraHueC", "hue (cyan)", "Cyan hue.", 0.119, -1.0, 1.0, &colourOptions,
               &Record::tetraHueC);
inline constexpr Param grainTetraSatC =
    lookDouble("grain_grainTetraSatC", "sat (cyan)", "Cyan saturation.", 0.863, 0.0, 1.0,
               &colourOptions, &Record::tetraSatC);
inline constexpr Param grainTetraHueM =
    lookDouble("grain_grainTetraHueM", "hue (magenta)", "Magenta hue.", 0.743, -1.0, 1.0,
               &colourOptions, &Record::tetraHueM);
inline constexpr Param grainTetraSatM =
    lookDouble("grain_grainTetraSatM", "sat (magenta)", "Magenta saturation.", 0.44, 0.0, 1.0,
               &colourOptions, &Record::tetraSatM);
// The one negative hue default, -0.009. All six hue defaults are what kCurated35mmAOption
// restores.
inline constexpr Param grainTetraHueY =
    lookDouble("grain_grainTetraHueY", "hue (yellow)", "Yellow hue.", -0.009, -1.0, 1.0,
               &colourOptions, &Record::tetraHueY);
inline constexpr Param grainTetraSatY =
    lookDouble("grain_grainTetraSatY", "sat (yellow)", "Yellow saturation.", 0.881, 0.0, 1.0,
               &colourOptions, &Record::tetraSatY);
// Integer steps from 1 to 25 images; like the offset below, it carries kShotSetting.
inline constexpr Param grainTimeStep =
    lookInteger("grain_grainTimeStep", "grain timestep", "Generate grain every X images.", 1, 1, 25,
                &generation, &Record::timeStep, kShotSetting);
// Its maximum, 24, is one below the step's maximum of 25.
inline constexpr Param grainTimeOffset =
    lookInteger("grain_grainTimeOffset", "grain timestep offset",
                "Offsets first grain generation trigger (by X images).", 0, 0, 24, &generation,
                &Record::timeOffset, kShotSetting);
// Seeds range over 0 to 32767, with 0 the default.
inline constexpr Param grainSeed =
    lookInteger("grain_grainSeed", "grain seed", "Grain pseudo-random seed.", 0, 0, 32767,
                &generation, &Record::seed);

// The order here is only the panel's: setCuratedColors picks its twelve parameters by declaration,
// not by their position here.
inline constexpr const Param* all[] = {&grainSpatialGlobalOffset,
                                       &grainCorrelationCoeff,
                                       &grainSize,
                                       &grainBlend,
                                       &grainLuma0,
                                       &grainLuma1,
                                       &grainLuma2,
                                       &grainLuma3,
                                       &grainLuma4,
                                       &grainEdgeBlend,
                                       &grainEdgeBlur,
                                       &grainGlobalSat,
                                       &grainCuratedColorsChoice,
                                       &grainCuratedBlend,
                                       &grainSeparationStrength,
                                       &grainSeparationPivot,
                                       &grainVisuEnabled,
                                       &grainVisualizeOptions,
                                       &grainVisuSolid,
                                       &grainTetraHueR,
                                       &grainTetraSatR,
                                       &grainTetraHueG,
                                       &grainTetraSatG,
                                       &grainTetraHueB,
                                       &grainTetraSatB,
                                       &grainTetraHueC,
                                       &grainTetraSatC,
                                       &grainTetraHueM,
                                       &grainTetraSatM,
                                       &grainTetraHueY,
                                       &grainTetraSatY,
                                       &grainTimeStep,
                                       &grainTimeOffset,
                                       &grainSeed};

using Handles = LookParamTable<Record>;

} // namespace grainParams

// Film grain: layered noise weighted by exposure zone and edges, sized for low light, coloured
// through a tetrahedral colour mix.
class GrainModule : public Module {
public:
    // The handles are fetched for grainParams::all.
    GrainModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                OFX::StrChoiceParam* recallPresetParam, grainParams::Handles handles);
    ~GrainModule() override;

    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);

    // The grain part of the frame settings at the time. The render time is the caller's to add.
    GrainModuleSettings& getSettings(double time, GrainModuleSettings& settings) const;

    // Writes the twelve tetrahedral hues and saturations of a curated colour choice:
    // kCurated35mmAOption gives their defaults, any other a neutral start to edit from.
    void setCuratedColors(std::int32_t choice);

private:
    // Moved in by the constructor and registered with the base; getSettings reads through it, and
    // setCuratedColors writes the tetrahedral values through it.
    grainParams::Handles handles;
};

} // namespace VOR
