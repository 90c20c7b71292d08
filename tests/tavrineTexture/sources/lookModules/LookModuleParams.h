#pragma once

// The values of each look module as the effect's instance describes them, and, written by hand,
// the few that behave apart from the rest of their module.

#include "ofxhost/Instance.h"

#include <set>
#include <string>
#include <vector>

struct LookModuleParams {
    std::string module;
    std::vector<std::string> params;
};

// A number, flag or choice of a look module, its switch included.
inline bool isLookValue(const ofxhost::Param& param) {
    const std::string& name = param.name();
    const bool ofLookModule = name.rfind("freqSep_", 0) == 0 || name.rfind("halation_", 0) == 0 ||
                              name.rfind("diffusion_", 0) == 0 || name.rfind("grain_", 0) == 0;
    const ofxhost::ParamType type = param.type();
    return ofLookModule &&
           (type == ofxhost::ParamType::Double || type == ofxhost::ParamType::Integer ||
            type == ofxhost::ParamType::Boolean || type == ofxhost::ParamType::Choice);
}

// The values that each look module registers beside its switch, in definition order.
inline std::vector<LookModuleParams> lookModules(ofxhost::Instance& instance) {
    std::vector<LookModuleParams> modules;
    for (const char* module : {"diffusion", "freqSep", "halation", "grain"}) {
        const std::string prefix = std::string(module) + "_";
        LookModuleParams values{module, {}};
        for (const auto& param : instance.effect().params().params()) {
            const std::string& name = param->name();
            if (isLookValue(*param) && name.rfind(prefix, 0) == 0 && name != prefix + "enabled") {
                values.params.push_back(name);
            }
        }
        modules.push_back(values);
    }
    return modules;
}

inline const std::vector<LookModuleParams>& lookModules() {
    static const std::vector<LookModuleParams> modules = {
        {"diffusion",
         {"diffusion_radius", "diffusion_strength", "diffusion_halo_vs_flare",
          "diffusion_enhanceEnabled", "diffusion_highlightSeparation", "diffusion_saturationBoost",
          "diffusion_colorTemp"}},
        {"freqSep",
         {"freqSep_gain1_1", "freqSep_gain1_2", "freqSep_gain1_4", "freqSep_gain1_8",
          "freqSep_gain1_16", "freqSep_gain1_32", "freqSep_threshold", "freqSep_showZone",
          "freqSep_showZoneInt", "freqSep_blur1_1", "freqSep_blur1_2", "freqSep_blur1_4",
          "freqSep_blur1_8", "freqSep_blur1_16", "freqSep_blur1_32", "freqSep_toneSelectBool",
          "freqSep_toneSelectVal", "freqSep_toneSelectGamma", "freqSep_lumaBlend"}},
        {"halation",
         {"halation_spatialStrength", "halation_blend", "halation_deltaSat", "halation_deltaHue",
          "halation_deltaBrightness", "halation_highlightSeparation", "halation_showSelection"}},
        {"grain",
         {"grain_grainSpatialGlobalOffset",
          "grain_grainCorrelationCoeff",
          "grain_grainSize",
          "grain_grainSeed",
          "grain_grainLuma0",
          "grain_grainLuma1",
          "grain_grainLuma2",
          "grain_grainLuma3",
          "grain_grainLuma4",
          "grain_grainEdgeBlend",
          "grain_grainEdgeBlur",
          "grain_grainBlend",
          "grain_grainGlobalSat",
          "grain_grainCuratedColorsChoice",
          "grain_grainCuratedBlend",
          "grain_grainTetraHueR",
          "grain_grainTetraHueG",
          "grain_grainTetraHueB",
          "grain_grainTetraHueC",
          "grain_grainTetraHueM",
          "grain_grainTetraHueY",
          "grain_grainTetraSatR",
          "grain_grainTetraSatG",
          "grain_grainTetraSatB",
          "grain_grainTetraSatC",
          "grain_grainTetraSatM",
          "grain_grainTetraSatY",
          "grain_grainSeparationStrength",
          "grain_grainSeparationPivot",
          "grain_grainVisuEnabled",
          "grain_grainVisualizeOptions",
          "grain_grainVisuSolid",
          "grain_grainTimeStep",
          "grain_grainTimeOffset"}},
    };
    return modules;
}

// Display aids and timing: not part of a module preset.
inline const std::set<std::string>& notInPresets() {
    static const std::set<std::string> names = {
        "freqSep_showZone",       "freqSep_showZoneInt",         "halation_showSelection",
        "grain_grainVisuEnabled", "grain_grainVisualizeOptions", "grain_grainVisuSolid",
        "grain_grainTimeStep",    "grain_grainTimeOffset"};
    return names;
}

// Usable whatever the module's switch says.
inline const std::set<std::string>& independentOfTheSwitch() {
    static const std::set<std::string> names = {"grain_grainTimeStep", "grain_grainTimeOffset"};
    return names;
}
