#pragma once

#include "MorvelaneModulesSettings.h"
#include "ofxsImageEffect.h"
#include "vorCommon/Module.h"

#include <cstdint>

namespace VOR {

// The options of "grain_grainCuratedColorsChoice": the "35mm A" colours, and ">> advanced",
// where the twelve colour values are the user's own.
inline constexpr int kCurated35mmAOption = 0;
inline constexpr int kCuratedAdvancedOption = 1;

// Film grain: layered noise weighted by exposure zone and edges, sized for low light, coloured
// through a tetrahedral colour mix.
class GrainModule : public Module {
public:
    GrainModule(BasePlugin* plugin, OFX::BooleanParam* enabledParam,
                OFX::StrChoiceParam* presetParam, OFX::StringParam* lastPresetParam,
                OFX::StrChoiceParam* recallPresetParam, OFX::DoubleParam* grainSpatialGlobalOffset,
                OFX::DoubleParam* grainCorrelationCoeff, OFX::DoubleParam* grainSize,
                OFX::IntParam* grainSeed, OFX::DoubleParam* grainLuma0,
                OFX::DoubleParam* grainLuma1, OFX::DoubleParam* grainLuma2,
                OFX::DoubleParam* grainLuma3, OFX::DoubleParam* grainLuma4,
                OFX::DoubleParam* grainEdgeBlend, OFX::DoubleParam* grainEdgeBlur,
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
                OFX::DoubleParam* grainVisuSolid, OFX::IntParam* grainTimeStep,
                OFX::IntParam* grainTimeOffset);
    ~GrainModule() override;

    // Its parameters; the latest-preset label and recall choice go into presetsGroup.
    static void describe(OFX::ImageEffectDescriptor& desc, OFX::GroupParamDescriptor* presetsGroup);

    // The grain part of the frame settings at the time. The render time is the caller's to add.
    GrainModuleSettings& getSettings(double time, GrainModuleSettings& settings) const;

    // Writes the twelve tetrahedral hues and saturations of a curated colour choice:
    // kCurated35mmAOption gives their defaults, any other a neutral start to edit from.
    void setCuratedColors(std::int32_t choice);

private:
    OFX::DoubleParam* grainSpatialGlobalOffset;
    OFX::DoubleParam* grainCorrelationCoeff;
    OFX::DoubleParam* grainSize;
    OFX::IntParam* grainSeed;
    OFX::DoubleParam* grainLuma0;
    OFX::DoubleParam* grainLuma1;
    OFX::DoubleParam* grainLuma2;
    OFX::DoubleParam* grainLuma3;
    OFX::DoubleParam* grainLuma4;
    OFX::DoubleParam* grainEdgeBlend;
    OFX::DoubleParam* grainEdgeBlur;
    OFX::DoubleParam* grainBlend;
    OFX::DoubleParam* grainGlobalSat;
    OFX::ChoiceParam* grainCuratedColorsChoice;
    OFX::DoubleParam* grainCuratedBlend;
    OFX::DoubleParam* grainTetraHueR;
    OFX::DoubleParam* grainTetraHueG;
    OFX::DoubleParam* grainTetraHueB;
    OFX::DoubleParam* grainTetraHueC;
    OFX::DoubleParam* grainTetraHueM;
    OFX::DoubleParam* grainTetraHueY;
    OFX::DoubleParam* grainTetraSatR;
    OFX::DoubleParam* grainTetraSatG;
    OFX::DoubleParam* grainTetraSatB;
    OFX::DoubleParam* grainTetraSatC;
    OFX::DoubleParam* grainTetraSatM;
    OFX::DoubleParam* grainTetraSatY;
    OFX::DoubleParam* grainSeparationStrength;
    OFX::DoubleParam* grainSeparationPivot;
    OFX::BooleanParam* grainVisuEnabled;
    OFX::ChoiceParam* grainVisualizeOptions;
    OFX::DoubleParam* grainVisuSolid;
    OFX::IntParam* grainTimeStep;
    OFX::IntParam* grainTimeOffset;
};

} // namespace VOR
