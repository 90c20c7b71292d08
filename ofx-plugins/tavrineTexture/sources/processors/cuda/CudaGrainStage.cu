#include "CudaGrainStage.h"

#include "CudaColorTransforms.h"
#include "CudaGrainPixel.cuh"
#include "GrainRandoms.h"
#include "RenderContextSizes.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

// The grain kernels; one thread per pixel. The noise kernels work at the grain images' size,
// the final one at the frame size.

// Three two-channel layers of independent standard normal noise from the frame's draws.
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

// The three layers regrouped into two colour images: image 1 takes each layer's first channel,
// image 2 each layer's second, alpha 1.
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

// Adds the grain to the linear working image and leaves it in ACEScct with alpha 1, or writes the
// visualisation on display.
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

void runGrainStage(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    launchLinearization(width, height, *context.imageB, stream);
    launchSobelFilter(width, height, *context.imageB, *context.edgeMask, stream);
    context.edgeFilter->apply(*context.edgeMask);

    const GrainRandoms randoms = drawGrainRandoms(context, grainSeedWord(settings.grain));
    // The size the grain images were made at, which the change detection keeps in step with the
    // frame's grainImageSize.
    const ImageSize layers{context.grainLayer1->width, context.grainLayer1->height};
    launchGrainInit(layers, randoms, *context.grainLayer1, *context.grainLayer2,
                    *context.grainLayer3, stream);
    context.grainLayerFilter1->apply(*context.grainLayer1);
    context.grainLayerFilter2->apply(*context.grainLayer2);
    context.grainLayerFilter3->apply(*context.grainLayer3);
    launchGrainShuffleLayers(layers, *context.grainLayer1, *context.grainLayer2,
                             *context.grainLayer3, *context.grainImage1, *context.grainImage2,
                             stream);
    context.grainResampler1->apply(*context.grainImage1);
    context.grainResampler2->apply(*context.grainImage2);

    launchGrainExec(width, height, *context.imageB, *context.edgeMask, *context.grainImage1,
                    *context.grainImage2, settings, stream);
}
