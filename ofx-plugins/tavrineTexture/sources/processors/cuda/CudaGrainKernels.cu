#include "CudaGrainKernels.h"

#include "CudaGrainColor.cuh"
#include "CudaGrainKernels.cuh"
#include "CudaGrainNoise.cuh"
#include "CudaGrainVisualization.cuh"
#include "CudaGrainWeights.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

namespace {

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
    writePixel(noise.layers[0], layer1, x, y);
    writePixel(noise.layers[1], layer2, x, y);
    writePixel(noise.layers[2], layer3, x, y);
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
    const float2 first = readPixelClamped<float2>(layer1, x, y);
    const float2 second = readPixelClamped<float2>(layer2, x, y);
    const float2 third = readPixelClamped<float2>(layer3, x, y);
    writePixel(make_float4(first.x, second.x, third.x, 1.0f), grainImage1, x, y);
    writePixel(make_float4(first.y, second.y, third.y, 1.0f), grainImage2, x, y);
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
    const float4 pixel = readPixel<float4>(image, x, y);
    const float edge = readPixel<float>(edgeMask, x, y);

    const float3 base = grainBaseColor(x, y, width, height, rgbOf(pixel), grain);
    const float luma = lumaRec709(base);
    const float edgeFactor = grainEdgeFactor(edge, grain.edgeBlend);
    if (grain.visuEnabled && grain.visualizeOptions == kGrainVisuEdgeGradient) {
        const float shade = kGrainVisuEdgeGrey * edgeFactor;
        writePixel(make_float4(shade, shade, shade, pixel.w), image, x, y);
        return;
    }

    const float3 regular =
        coupledGrainChannels(readPixelClamped<float4>(grainImage1, x, y), grain.channelMix);
    const float3 large =
        coupledGrainChannels(readPixelClamped<float4>(grainImage2, x, y), grain.channelMix);
    // The visualisations show the grain without the edge factor.
    const float amount =
        grain.blend * grainZoneAmount(luma, grain) * (grain.visuEnabled ? 1.0f : edgeFactor);
    const float3 sized =
        grainDetail::mixed(grainDetail::scaled(large, amount), grainDetail::scaled(regular, amount),
                           grainSizeBlend(luma, grain.separationPivot));
    const float3 grainCode = saturatedGrain(curatedGrainColor(sized, grain), grain.globalSat);
    const float3 baseCode = linToAcescct(base);
    writePixel(make_float4(baseCode.x + grainCode.x, baseCode.y + grainCode.y,
                           baseCode.z + grainCode.z, 1.0f),
               image, x, y);
}

void launchGrainInit(ImageSize layers, const GrainRandoms& randoms,
                     const CudaHelperStruct_TexSurf& layer1, const CudaHelperStruct_TexSurf& layer2,
                     const CudaHelperStruct_TexSurf& layer3, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Init, stream, layers.width, layers.height, randoms,
                               layer1.surfObj, layer2.surfObj, layer3.surfObj);
}

void launchGrainShuffleLayers(ImageSize layers, const CudaHelperStruct_TexSurf& layer1,
                              const CudaHelperStruct_TexSurf& layer2,
                              const CudaHelperStruct_TexSurf& layer3,
                              const CudaHelperStruct_TexSurf& grainImage1,
                              const CudaHelperStruct_TexSurf& grainImage2, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_ShuffleLayers, stream, layers.width, layers.height,
                               layer1.surfObj, layer2.surfObj, layer3.surfObj, grainImage1.surfObj,
                               grainImage2.surfObj);
}

void launchGrainExec(int width, int height, const CudaHelperStruct_TexSurf& image,
                     const CudaHelperStruct_TexSurf& edgeMask,
                     const CudaHelperStruct_TexSurf& grainImage1,
                     const CudaHelperStruct_TexSurf& grainImage2,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Exec, stream, width, height, image.surfObj,
                               edgeMask.surfObj, grainImage1.surfObj, grainImage2.surfObj,
                               settings);
}
