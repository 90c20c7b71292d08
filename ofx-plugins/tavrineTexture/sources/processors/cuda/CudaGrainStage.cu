#include "CudaGrainStage.h"

#include "CudaGrainPixel.cuh"
#include "GrainRandoms.h"
#include "RenderContextSizes.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_GaussianFilter.h"
#include "vorCommon/processors/cuda/CudaLanczosKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaSpatialFilterKernels.cuh"

#include <cmath>
#include <cstddef>
#include <vector>

// The grain kernels; one thread per pixel. The noise kernels work at the kept part of the grain
// images, the final one at the frame size.

namespace {

__device__ __forceinline__ int clampedLine(int line, int size) {
    return min(max(line, 0), size - 1);
}

// Whether the resampling by `scale` spreads over the Lanczos taps, or takes one source pixel.
__device__ __forceinline__ bool resamplesWithTaps(float scale) {
    return fminf(1.0f, scale) >= 1.0f;
}

// The grain-size line that kept line `kept` stands for.
__device__ __forceinline__ int grainSourceLine(int kept, const VOR::GrainReadAxis& axis) {
    if (resamplesWithTaps(axis.scale)) {
        return kept;
    }
    const float position = lanczosDetail::sourcePosition(kept, axis.scale, axis.grainSize);
    return clampedLine(static_cast<int>(floorf(position)), axis.grainSize);
}

// The noise of one layer's channel at a column of row y of the grain-size field, which repeats
// its edge beyond it.
__device__ __forceinline__ float fieldNoise(const VOR::GrainRandoms& randoms, int first, int column,
                                            int y, int fieldWidth) {
    return grainNoiseValue(randoms, grainPixelIndex(clampedLine(column, fieldWidth), y, fieldWidth),
                           first);
}

// The grain image pixel the frame pixel (x, y) takes: the kept pixel itself when the resampling
// takes one source pixel, else the normalised Lanczos sum over the kept pixels around its source
// position, the taps beyond the kept part repeating its edge as they would the grain image's.
__device__ __forceinline__ float4 resampledGrain(cudaSurfaceObject_t image,
                                                 const VOR::GrainImageReads& reads, int x, int y) {
    const float s = reads.columns.scale;
    if (!resamplesWithTaps(s)) {
        return readPixel<float4>(image, x, y);
    }
    constexpr int kLobes = lanczosDetail::kLobes;
    float columnTaps[lanczosDetail::kTaps];
    float rowTaps[lanczosDetail::kTaps];
    lanczosDetail::tapWeights(x, s, reads.columns.grainSize, columnTaps);
    lanczosDetail::tapWeights(y, s, reads.rows.grainSize, rowTaps);
    const int x0 =
        static_cast<int>(floorf(lanczosDetail::sourcePosition(x, s, reads.columns.grainSize)));
    const int y0 =
        static_cast<int>(floorf(lanczosDetail::sourcePosition(y, s, reads.rows.grainSize)));
    float4 sum{};
    float weightSum = 0.0f;
    for (int j = -kLobes; j <= kLobes; ++j) {
        const float rowWeight = rowTaps[j + kLobes];
        for (int i = -kLobes; i <= kLobes; ++i) {
            const float weight = rowWeight * columnTaps[i + kLobes];
            // Taps of zero weight are left out, so that a NaN or an infinity next to a pixel does
            // not leak into it.
            if (weight == 0.0f) {
                continue;
            }
            sum = pixelMulAdd(sum, weight, readPixelClamped<float4>(image, x0 + i, y0 + j));
            weightSum += weight;
        }
    }
    return pixelScale(sum, __fdividef(1.0f, weightSum));
}

} // namespace

// The noise of the three layers' channel `channel` along each row of the grain-size field,
// softened along the row: one pixel per kept column and field row. The noise is a function of
// the pixel's position, made where the softening reads it.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Init(int width, int height, VOR::GrainRandoms randoms,
                       VOR::GrainLayerTables tables, VOR::GrainReadAxis columns, int channel,
                       cudaSurfaceObject_t rowImage) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const int source = grainSourceLine(x, columns);
    const int fieldWidth = columns.grainSize;
    float softened[3];
    for (int layer = 0; layer < 3; ++layer) {
        const int first = grainNoiseUniform(layer, channel);
        const float* weights = tables.weights[layer];
        float acc = fieldNoise(randoms, first, source, y, fieldWidth) * weights[0];
        for (int k = 1; k <= VOR::kGrainLayerRadiusLimit; ++k) {
            if (k <= tables.radius[layer]) {
                acc = acc + weights[k] * (fieldNoise(randoms, first, source - k, y, fieldWidth) +
                                          fieldNoise(randoms, first, source + k, y, fieldWidth));
            }
        }
        softened[layer] = acc;
    }
    writePixel(make_float4(softened[0], softened[1], softened[2], 1.0f), rowImage, x, y);
}

// The row image softened down its columns at the kept rows: a grain image holding the first (or
// second) channels of the three layers, alpha 1.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_ShuffleLayers(int width, int height, VOR::GrainLayerTables tables,
                                VOR::GrainReadAxis rows, cudaSurfaceObject_t rowImage,
                                cudaSurfaceObject_t grainImage) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const int source = grainSourceLine(y, rows);
    const float4 centre = readPixel<float4>(rowImage, x, source);
    float softened[3] = {centre.x * tables.weights[0][0], centre.y * tables.weights[1][0],
                         centre.z * tables.weights[2][0]};
    const int reach = max(tables.radius[0], max(tables.radius[1], tables.radius[2]));
    for (int k = 1; k <= VOR::kGrainLayerRadiusLimit; ++k) {
        if (k > reach) {
            continue;
        }
        const float4 above = readPixelClamped<float4>(rowImage, x, source - k);
        const float4 below = readPixelClamped<float4>(rowImage, x, source + k);
        const float pairs[3] = {above.x + below.x, above.y + below.y, above.z + below.z};
        for (int layer = 0; layer < 3; ++layer) {
            if (k <= tables.radius[layer]) {
                softened[layer] = softened[layer] + tables.weights[layer][k] * pairs[layer];
            }
        }
    }
    writePixel(make_float4(softened[0], softened[1], softened[2], 1.0f), grainImage, x, y);
}

// The gradient magnitude of the luma of the working image taken linear, into the one-channel
// edge mask; neighbours off the image read its edge.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Edges(int width, int height, cudaSurfaceObject_t image,
                        cudaSurfaceObject_t edgeMask) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    float luma[3][3];
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const float4 code = readPixelClamped<float4>(image, x + i, y + j);
            luma[j + 1][i + 1] = lumaRec709(acescctToLin(rgbOf(code)));
        }
    }
    writePixel(sobelMagnitude(luma), edgeMask, x, y);
}

// Adds the grain to the working image taken linear and leaves it in ACEScct with alpha 1, or
// writes the visualisation on display.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Exec(int width, int height, cudaSurfaceObject_t image,
                       cudaSurfaceObject_t edgeMask, cudaSurfaceObject_t grainImage1,
                       VOR::GrainImageReads reads1, cudaSurfaceObject_t grainImage2,
                       VOR::GrainImageReads reads2, VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const VOR::GrainModuleSettings& grain = settings.grain;
    const float4 pixel = readPixel<float4>(image, x, y);
    const float edge = readPixel<float>(edgeMask, x, y);

    const float3 base = grainBaseColor(x, y, width, height, acescctToLin(rgbOf(pixel)), grain);
    const float luma = lumaRec709(base);
    const float edgeFactor = grainEdgeFactor(edge, grain.edgeBlend);
    if (grain.visuEnabled && grain.visualizeOptions == kGrainVisuEdgeGradient) {
        const float shade = kGrainVisuEdgeGrey * edgeFactor;
        writePixel(make_float4(shade, shade, shade, pixel.w), image, x, y);
        return;
    }

    const float3 regular =
        coupledGrainChannels(resampledGrain(grainImage1, reads1, x, y), grain.channelMix);
    const float3 large =
        coupledGrainChannels(resampledGrain(grainImage2, reads2, x, y), grain.channelMix);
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

namespace VOR {

// max(1, ceil(3 sigma)) in single precision, as the blur helper reaches.
GrainLayerTables grainLayerTables(const VOR::GrainModuleSettings& grain) {
    GrainLayerTables tables{};
    for (int layer = 0; layer < 3; ++layer) {
        const float sigma = grainLayerFilterSigma(grain, layer + 1);
        const float reach = std::ceil(3.0f * sigma);
        const int radius = reach > 1.0f ? (reach < static_cast<float>(kGrainLayerRadiusLimit)
                                               ? static_cast<int>(reach)
                                               : kGrainLayerRadiusLimit)
                                        : 1;
        const std::vector<float> weights =
            CudaHelperStruct_GaussianFilter::computeWeights(sigma, radius);
        tables.radius[layer] = radius;
        for (int k = 0; k <= radius; ++k) {
            tables.weights[layer][k] = weights[static_cast<std::size_t>(k)];
        }
    }
    return tables;
}

void launchGrainInit(const GrainRandoms& randoms, const GrainLayerTables& tables,
                     const GrainImageReads& reads, int channel,
                     const CudaHelperStruct_TexSurf& rowImage, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Init, stream, reads.columns.extent,
                               reads.rows.grainSize, randoms, tables, reads.columns, channel,
                               rowImage.surfObj);
}

void launchGrainShuffleLayers(const GrainLayerTables& tables, const GrainImageReads& reads,
                              const CudaHelperStruct_TexSurf& rowImage,
                              const CudaHelperStruct_TexSurf& grainImage, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_ShuffleLayers, stream, reads.columns.extent,
                               reads.rows.extent, tables, reads.rows, rowImage.surfObj,
                               grainImage.surfObj);
}

void launchGrainExec(int width, int height, const CudaHelperStruct_TexSurf& image,
                     const CudaHelperStruct_TexSurf& edgeMask,
                     const CudaHelperStruct_TexSurf& grainImage1, const GrainImageReads& reads1,
                     const CudaHelperStruct_TexSurf& grainImage2, const GrainImageReads& reads2,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Exec, stream, width, height, image.surfObj,
                               edgeMask.surfObj, grainImage1.surfObj, reads1, grainImage2.surfObj,
                               reads2, settings);
}

void runGrainStage(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Edges, stream, width, height, context.imageB->surfObj,
                               context.edgeMask->surfObj);
    context.edgeFilter->apply(*context.edgeMask);

    const GrainRandoms randoms = drawGrainRandoms(context, grainSeedWord(settings.grain));
    const GrainLayerTables tables = grainLayerTables(settings.grain);
    const GrainImageReads reads[] = {grainImageReads(width, height, settings, 1),
                                     grainImageReads(width, height, settings, 2)};
    const CudaHelperStruct_TexSurf* const rowImages[] = {context.grainRows1, context.grainRows2};
    const CudaHelperStruct_TexSurf* const grainImages[] = {context.grainImage1,
                                                           context.grainImage2};
    for (int channel = 0; channel < 2; ++channel) {
        launchGrainInit(randoms, tables, reads[channel], channel, *rowImages[channel], stream);
        launchGrainShuffleLayers(tables, reads[channel], *rowImages[channel], *grainImages[channel],
                                 stream);
    }
    launchGrainExec(width, height, *context.imageB, *context.edgeMask, *context.grainImage1,
                    reads[0], *context.grainImage2, reads[1], settings, stream);
}

} // namespace VOR
