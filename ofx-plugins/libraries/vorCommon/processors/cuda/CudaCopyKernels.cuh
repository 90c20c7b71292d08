#pragma once

#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/FrameRows.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// Copies a w x h frame of float4 pixels from one device buffer to another, each in its own row
// layout.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_write_BuffToBuff(int w, int h, FrameRows<const float4> src, FrameRows<float4> dst);

// Samples the texture at the pixel centres of a w x h grid into the surface: an exact copy from an
// image of the same size, a bilinear, edge-clamped resampling from any other.
template <class T>
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_write_TextureToSurface(int w, int h, cudaTextureObject_t texture,
                             cudaSurfaceObject_t surface) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const T sample = tex2D<T>(texture, pixelCentre(x, w), pixelCentre(y, h));
    writePixel(sample, surface, x, y);
}

// The native forms of the CPU backend (CudaPixelFilterCpuForms.cpp).
MORVELANE_CPU_FORM(k_write_TextureToSurface<float>)
MORVELANE_CPU_FORM(k_write_TextureToSurface<float2>)
MORVELANE_CPU_FORM(k_write_TextureToSurface<float4>)
