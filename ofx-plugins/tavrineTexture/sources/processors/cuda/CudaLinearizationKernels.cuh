#pragma once

#include "CudaInputOutputTransforms.cuh"
#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The conversions of a working image between ACEScct and linear values, shared by their kernels
// and the kernels' CPU forms: R, G and B converted, alpha unchanged.

__device__ __forceinline__ float4 linearPixel(float4 code) {
    const float3 linear = acescctToLin(rgbOf(code));
    return make_float4(linear.x, linear.y, linear.z, code.w);
}

__device__ __forceinline__ float4 acescctPixel(float4 linear) {
    const float3 code = linToAcescct(rgbOf(linear));
    return make_float4(code.x, code.y, code.z, linear.w);
}

// One thread per pixel of a w x h image; defined in CudaColorTransforms.cu.

// From source into target, which may be the same image.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_linearization(int w, int h, cudaSurfaceObject_t source, cudaSurfaceObject_t target);

// In place.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_logarization(int w, int h, cudaSurfaceObject_t image);

// The native forms of the CPU backend (CudaStageCpuForms.cpp).
MORVELANE_CPU_FORM(k_linearization)
MORVELANE_CPU_FORM(k_logarization)
