#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The diffusion kernels; one thread per pixel of a w x h frame of four-channel images. They read
// only the colour channels and write alpha 1.

// out = B + f (max(A, B) - B) per channel: with f = 1 the brighter of A and B. A channel that A
// does not exceed (or a NaN in A) keeps B exactly.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Merge(int w, int h, float f, cudaSurfaceObject_t surfaceA,
                            cudaSurfaceObject_t surfaceB, cudaSurfaceObject_t out);

// A is the linear, unprocessed input and B the linear diffused image: B becomes A plus the added
// light B - A reshaped by the enhancement settings.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Enhance(int w, int h, cudaSurfaceObject_t surfaceA,
                              cudaSurfaceObject_t surfaceB, VOR::MorvelaneModulesSettings settings);
