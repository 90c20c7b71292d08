#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The spatial equalizer's kernels; one thread per pixel of a w x h frame of four-channel
// surfaces. Only the colour channels are read; every written pixel has alpha 1.

// Adds band `band` (0, the residual, to 6, the finest) to the accumulator with its gain: partly
// per channel, partly on the band's mean only, as freqSep.lumaBlend mixes them.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_freqSepModule_Gains(int w, int h, int band, cudaSurfaceObject_t bandSurface,
                          cudaSurfaceObject_t accumulator, VOR::MorvelaneModulesSettings settings);

// Keeps the change from A (the stage input) to B (the result, rewritten) around the mid-grey of
// A's luma, falling off towards dark and bright values by freqSep.toneSelectVal.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_freqSepModule_Midtone(int w, int h, cudaSurfaceObject_t surfaceA,
                            cudaSurfaceObject_t surfaceB, VOR::MorvelaneModulesSettings settings);
