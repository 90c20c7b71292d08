#pragma once

#include "gpuRuntime/cudaRuntime.h"

// DaVinci Wide Gamut, D65, as published by Blackmagic Design (DaVinci Resolve 17 Wide Gamut
// Intermediate); the green primary is x 0.1682, the value the published matrices are made from.
static __constant__ const float DAVINCIWIDEGAMUT_2_XYZ_MAT[3][3] = {
    {0.70062239f, 0.14877482f, 0.10105872f},
    {0.27411851f, 0.87363190f, -0.14775041f},
    {-0.09896291f, -0.13789533f, 1.32591599f},
};
static __constant__ const float XYZ_2_DAVINCIWIDEGAMUT_MAT[3][3] = {
    {1.51667204f, -0.28147805f, -0.14696363f},
    {-0.46491710f, 1.25142378f, 0.17488461f},
    {0.06484905f, 0.10913934f, 0.76141462f},
};
