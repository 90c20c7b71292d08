#include "CudaDiffusionKernels.h"

#include "CudaDiffusionEnhance.cuh"
#include "CudaDiffusionKernels.cuh"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"

namespace {

constexpr int kPixelBytes = static_cast<int>(sizeof(float4));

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
    const int column = x * kPixelBytes;
    const float4 a = surf2Dread<float4>(surfaceA, column, y, cudaBoundaryModeClamp);
    const float4 b = surf2Dread<float4>(surfaceB, column, y, cudaBoundaryModeClamp);
    surf2Dwrite(make_float4(mergeBrighter(a.x, b.x, f), mergeBrighter(a.y, b.y, f),
                            mergeBrighter(a.z, b.z, f), 1.0f),
                out, column, y, cudaBoundaryModeTrap);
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
    const int column = x * kPixelBytes;
    const float4 a = surf2Dread<float4>(surfaceA, column, y, cudaBoundaryModeClamp);
    const float4 b = surf2Dread<float4>(surfaceB, column, y, cudaBoundaryModeClamp);
    const float3 enhanced = enhanceDiffusedLight(rgbOf(a), rgbOf(b), settings.diffusion);
    surf2Dwrite(make_float4(enhanced.x, enhanced.y, enhanced.z, 1.0f), surfaceB, column, y,
                cudaBoundaryModeTrap);
}

void launchDiffusionMerge(int width, int height, float f, const CudaHelperStruct_TexSurf& A,
                          const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& out,
                          cudaStream_t stream) {
    gpuLaunch(k_diffusionModule_Merge, pixelGrid(width, height), pixelBlock(), 0, stream, width,
              height, f, A.surfObj, B.surfObj, out.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

void launchDiffusionEnhance(int width, int height, const CudaHelperStruct_TexSurf& A,
                            const CudaHelperStruct_TexSurf& B,
                            const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    gpuLaunch(k_diffusionModule_Enhance, pixelGrid(width, height), pixelBlock(), 0, stream, width,
              height, A.surfObj, B.surfObj, settings);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
