#include "CudaGrainKernels.h"

#include "CudaGrainColor.cuh"
#include "CudaGrainKernels.cuh"
#include "CudaGrainNoise.cuh"
#include "CudaGrainVisualization.cuh"
#include "CudaGrainWeights.cuh"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"

namespace {

constexpr int kLayerPixelBytes = static_cast<int>(sizeof(float2));
constexpr int kImagePixelBytes = static_cast<int>(sizeof(float4));
constexpr int kMaskPixelBytes = static_cast<int>(sizeof(float));

__device__ __forceinline__ float3 rgbOf(float4 pixel) {
    return make_float3(pixel.x, pixel.y, pixel.z);
}

} // namespace

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Init(int width, int height, GrainRandoms randoms, cudaSurfaceObject_t layer1,
                       cudaSurfaceObject_t layer2, cudaSurfaceObject_t layer3) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const GrainPixelNoise noise = grainPixelNoise(randoms, grainPixelIndex(x, y, width));
    const int column = x * kLayerPixelBytes;
    surf2Dwrite(noise.layers[0], layer1, column, y, cudaBoundaryModeTrap);
    surf2Dwrite(noise.layers[1], layer2, column, y, cudaBoundaryModeTrap);
    surf2Dwrite(noise.layers[2], layer3, column, y, cudaBoundaryModeTrap);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_ShuffleLayers(int width, int height, cudaSurfaceObject_t layer1,
                                cudaSurfaceObject_t layer2, cudaSurfaceObject_t layer3,
                                cudaSurfaceObject_t grainImage1, cudaSurfaceObject_t grainImage2) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const int column = x * kLayerPixelBytes;
    const float2 first = surf2Dread<float2>(layer1, column, y, cudaBoundaryModeClamp);
    const float2 second = surf2Dread<float2>(layer2, column, y, cudaBoundaryModeClamp);
    const float2 third = surf2Dread<float2>(layer3, column, y, cudaBoundaryModeClamp);
    const int imageColumn = x * kImagePixelBytes;
    surf2Dwrite(make_float4(first.x, second.x, third.x, 1.0f), grainImage1, imageColumn, y,
                cudaBoundaryModeTrap);
    surf2Dwrite(make_float4(first.y, second.y, third.y, 1.0f), grainImage2, imageColumn, y,
                cudaBoundaryModeTrap);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Exec(int width, int height, cudaSurfaceObject_t image,
                       cudaSurfaceObject_t edgeMask, cudaSurfaceObject_t grainImage1,
                       cudaSurfaceObject_t grainImage2, VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const VOR::GrainModuleSettings& grain = settings.grain;
    const int column = x * kImagePixelBytes;
    const float4 pixel = surf2Dread<float4>(image, column, y, cudaBoundaryModeTrap);
    const float edge = surf2Dread<float>(edgeMask, x * kMaskPixelBytes, y, cudaBoundaryModeTrap);

    const float3 base = grainBaseColor(x, y, width, height, rgbOf(pixel), grain);
    const float luma = lumaRec709(base);
    const float edgeFactor = grainEdgeFactor(edge, grain.edgeBlend);
    if (grain.visuEnabled && grain.visualizeOptions == kGrainVisuEdgeGradient) {
        const float shade = kGrainVisuEdgeGrey * edgeFactor;
        surf2Dwrite(make_float4(shade, shade, shade, pixel.w), image, column, y,
                    cudaBoundaryModeTrap);
        return;
    }

    const float3 regular = coupledGrainChannels(
        surf2Dread<float4>(grainImage1, column, y, cudaBoundaryModeClamp), grain.channelMix);
    const float3 large = coupledGrainChannels(
        surf2Dread<float4>(grainImage2, column, y, cudaBoundaryModeClamp), grain.channelMix);
    // The visualisations show the grain without the edge factor.
    const float amount =
        grain.blend * grainZoneAmount(luma, grain) * (grain.visuEnabled ? 1.0f : edgeFactor);
    const float3 sized =
        grainDetail::mixed(grainDetail::scaled(large, amount), grainDetail::scaled(regular, amount),
                           grainSizeBlend(luma, grain.separationPivot));
    const float3 grainCode = saturatedGrain(curatedGrainColor(sized, grain), grain.globalSat);
    const float3 baseCode = linToAcescct(base);
    surf2Dwrite(make_float4(baseCode.x + grainCode.x, baseCode.y + grainCode.y,
                            baseCode.z + grainCode.z, 1.0f),
                image, column, y, cudaBoundaryModeTrap);
}

void launchGrainInit(GrainSize grainSize, const GrainRandoms& randoms,
                     const CudaHelperStruct_TexSurf& layer1, const CudaHelperStruct_TexSurf& layer2,
                     const CudaHelperStruct_TexSurf& layer3, cudaStream_t stream) {
    gpuLaunch(k_grainModule_Init, pixelGrid(grainSize.width, grainSize.height), pixelBlock(), 0,
              stream, grainSize.width, grainSize.height, randoms, layer1.surfObj, layer2.surfObj,
              layer3.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

void launchGrainShuffleLayers(GrainSize grainSize, const CudaHelperStruct_TexSurf& layer1,
                              const CudaHelperStruct_TexSurf& layer2,
                              const CudaHelperStruct_TexSurf& layer3,
                              const CudaHelperStruct_TexSurf& grainImage1,
                              const CudaHelperStruct_TexSurf& grainImage2, cudaStream_t stream) {
    gpuLaunch(k_grainModule_ShuffleLayers, pixelGrid(grainSize.width, grainSize.height),
              pixelBlock(), 0, stream, grainSize.width, grainSize.height, layer1.surfObj,
              layer2.surfObj, layer3.surfObj, grainImage1.surfObj, grainImage2.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

void launchGrainExec(int width, int height, const CudaHelperStruct_TexSurf& image,
                     const CudaHelperStruct_TexSurf& edgeMask,
                     const CudaHelperStruct_TexSurf& grainImage1,
                     const CudaHelperStruct_TexSurf& grainImage2,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    gpuLaunch(k_grainModule_Exec, pixelGrid(width, height), pixelBlock(), 0, stream, width, height,
              image.surfObj, edgeMask.surfObj, grainImage1.surfObj, grainImage2.surfObj, settings);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
