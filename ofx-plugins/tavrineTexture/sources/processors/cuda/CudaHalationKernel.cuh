#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The halation glow, one thread per pixel of a w x h frame of four-channel surfaces: A holds the
// linear frame, B its blur and then the result in ACEScct, the frame with its glow added or the
// glow alone. Only the colour channels are read; the written pixel has alpha 1.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halationModule(int w, int h, cudaSurfaceObject_t surfaceA, cudaSurfaceObject_t surfaceB,
                     VOR::MorvelaneModulesSettings settings);
