#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"
#include "MorvelaneModulesSettings.h"

// The kernels that frame the look stages; one thread per pixel of a w x h frame. The frame
// buffers hold packed rows of float RGBA pixels; images are four-channel surfaces.

// Source frame into the working image in ACEScct (AP1), with the region of interest's edge
// extended over its bands; the source alpha is kept.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_initModule(int w, int h, const float4* src, cudaSurfaceObject_t out,
                 VOR::MorvelaneModulesSettings settings);

// Working image back to the camera encoding, mixed with the source by its alpha, with the bands
// of the region of interest masked.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_outModule(int w, int h, cudaSurfaceObject_t work, const float4* src, float4* dst,
                VOR::MorvelaneModulesSettings settings);

// In place, ACEScct to linear on R, G and B; alpha unchanged.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_linearization(int w, int h, cudaSurfaceObject_t image);

// In place, linear to ACEScct on R, G and B; alpha unchanged.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_logarization(int w, int h, cudaSurfaceObject_t image);
