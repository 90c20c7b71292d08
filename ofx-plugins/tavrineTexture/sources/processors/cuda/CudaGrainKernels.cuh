#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"
#include "GrainRandoms.h"
#include "MorvelaneModulesSettings.h"

// The grain kernels; one thread per pixel. The noise kernels work at the grain images' size,
// the final one at the frame size.

// Three two-channel layers of independent standard normal noise from the frame's draws.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Init(int width, int height, GrainRandoms randoms, cudaSurfaceObject_t layer1,
                       cudaSurfaceObject_t layer2, cudaSurfaceObject_t layer3);

// The three layers regrouped into two colour images: image 1 takes each layer's first channel,
// image 2 each layer's second, alpha 1.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_ShuffleLayers(int width, int height, cudaSurfaceObject_t layer1,
                                cudaSurfaceObject_t layer2, cudaSurfaceObject_t layer3,
                                cudaSurfaceObject_t grainImage1, cudaSurfaceObject_t grainImage2);

// Adds the grain to the linear working image and leaves it in ACEScct with alpha 1, or writes the
// visualisation on display.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Exec(int width, int height, cudaSurfaceObject_t image,
                       cudaSurfaceObject_t edgeMask, cudaSurfaceObject_t grainImage1,
                       cudaSurfaceObject_t grainImage2, VOR::MorvelaneModulesSettings settings);
