#include "CudaDiffusionKernels.h"

#include "CudaDiffusionEnhance.cuh"
#include "CudaDiffusionKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

namespace {

// b + f (max(a, b) - b), written without the max: where a does not exceed b (or either is NaN)
// the result is b itself, so that an infinite b stays what it is instead of becoming inf - inf.
__device__ __forceinline__ float mergeBrighter(float a, float b, float f) {
    return a > b ? b + f * (a - b) : b;
}

__device__ __forceinline__ float3 rgbOf(float4 pixel) {
    return make_float3(pixel.x, pixel.y, pixel.z);
}

} // namespace

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Merge(int w, int h, float f, cudaSurfaceObject_t surfaceA,
                            cudaSurfaceObject_t surfaceB, cudaSurfaceObject_t out) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float4 a = readPixelClamped<float4>(surfaceA, x, y);
    const float4 b = readPixelClamped<float4>(surfaceB, x, y);
    writePixel(make_float4(mergeBrighter(a.x, b.x, f), mergeBrighter(a.y, b.y, f),
                           mergeBrighter(a.z, b.z, f), 1.0f),
               out, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_diffusionModule_Enhance(int w, int h, cudaSurfaceObject_t surfaceA,
                              cudaSurfaceObject_t surfaceB,
                              VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float4 a = readPixelClamped<float4>(surfaceA, x, y);
    const float4 b = readPixelClamped<float4>(surfaceB, x, y);
    const float3 enhanced = enhanceDiffusedLight(rgbOf(a), rgbOf(b), settings.diffusion);
    writePixel(make_float4(enhanced.x, enhanced.y, enhanced.z, 1.0f), surfaceB, x, y);
}

void launchDiffusionMerge(int width, int height, float f, const CudaHelperStruct_TexSurf& A,
                          const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& out,
                          cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Merge, stream, width, height, f, A.surfObj,
                               B.surfObj, out.surfObj);
}

void launchDiffusionEnhance(int width, int height, const CudaHelperStruct_TexSurf& A,
                            const CudaHelperStruct_TexSurf& B,
                            const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_diffusionModule_Enhance, stream, width, height, A.surfObj,
                               B.surfObj, settings);
}
