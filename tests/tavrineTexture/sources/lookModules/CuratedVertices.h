#pragma once

// The grain's six tetrahedral vertices by parameter name, with the hue and saturation the
// curated "35mm A" mix gives each.

struct CuratedVertex {
    const char* hue;
    const char* saturation;
    double hue35mmA;
    double saturation35mmA;
};

inline constexpr CuratedVertex kCuratedVertices[] = {
    {"grain_grainTetraHueR", "grain_grainTetraSatR", 0.578, 0.55},
    {"grain_grainTetraHueG", "grain_grainTetraSatG", 0.248, 0.808},
    {"grain_grainTetraHueB", "grain_grainTetraSatB", 0.009, 1.0},
    {"grain_grainTetraHueC", "grain_grainTetraSatC", 0.119, 0.863},
    {"grain_grainTetraHueM", "grain_grainTetraSatM", 0.743, 0.44},
    {"grain_grainTetraHueY", "grain_grainTetraSatY", -0.009, 0.881},
};
