#include "DiffusionProbes.h"

#include "processors/cuda/CudaDiffusionEnhance.cuh"
#include "processors/cuda/CudaDiffusionPixel.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"

namespace {

__device__ float3 readRgb(cudaSurfaceObject_t surface, int x, int y) {
    return rgbOf(readPixel<float4>(surface, x, y));
}

__device__ void writeRgb(float3 rgb, cudaSurfaceObject_t surface, int x, int y) {
    writePixel(make_float4(rgb.x, rgb.y, rgb.z, 1.0f), surface, x, y);
}

__global__ void k_probeDiffusionMerge(int w, int h, float f, cudaSurfaceObject_t surfaceA,
                                      cudaSurfaceObject_t surfaceB, cudaSurfaceObject_t out) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writeRgb(mergeBrighterRgb(readRgb(surfaceA, x, y), readRgb(surfaceB, x, y), f), out, x, y);
}

__global__ void k_probeDiffusionEnhance(int w, int h, cudaSurfaceObject_t surfaceA,
                                        cudaSurfaceObject_t surfaceB,
                                        VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    writeRgb(
        enhanceDiffusedLight(readRgb(surfaceA, x, y), readRgb(surfaceB, x, y), settings.diffusion),
        surfaceB, x, y);
}

} // namespace

void probeDiffusionMerge(int width, int height, float f, const CudaHelperStruct_TexSurf& A,
                         const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& out) {
    MORVELANE_LAUNCH_PER_PIXEL(k_probeDiffusionMerge, nullptr, width, height, f, A.surfObj,
                               B.surfObj, out.surfObj);
}

void probeDiffusionEnhance(int width, int height, const CudaHelperStruct_TexSurf& A,
                           const CudaHelperStruct_TexSurf& B,
                           const VOR::MorvelaneModulesSettings& settings) {
    MORVELANE_LAUNCH_PER_PIXEL(k_probeDiffusionEnhance, nullptr, width, height, A.surfObj,
                               B.surfObj, settings);
}
