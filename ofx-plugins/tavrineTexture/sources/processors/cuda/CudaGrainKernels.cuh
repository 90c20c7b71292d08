#pragma once

#include "CudaFrameTransforms.cuh"
#include "CudaGrainPixel.cuh"
#include "CudaGrainStage.h"
#include "GrainRandoms.h"
#include "MorvelaneModulesSettings.h"
#include "RenderContextSizes.h"
#include "gpuRuntime/cpuForm.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaLanczosKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The grain kernels and what they work out per pixel beyond CudaGrainPixel.cuh, shared by the
// kernels and their CPU forms: where a kept line reads the grain-size field, the two softening
// passes, the resampling of the grain images, the edge luma and the grained pixel. The readers
// come in as functions, so that a kernel reads its surfaces and a form its rows.

namespace grainDetail {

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

// The source pixel the Lanczos taps of a frame line centre on.
__device__ __forceinline__ int grainTapCentre(int target, float scale, int grainSize) {
    return static_cast<int>(floorf(lanczosDetail::sourcePosition(target, scale, grainSize)));
}

} // namespace grainDetail

// One layer's noise softened along a row at field column `source`: noiseAt(column) is the noise
// of the row's column, weights and radius the layer's.
template <class Noise>
__device__ __forceinline__ float noiseSoftenedAlongRow(const Noise& noiseAt, const float* weights,
                                                       int radius, int source) {
    float acc = noiseAt(source) * weights[0];
    for (int k = 1; k <= VOR::kGrainLayerRadiusLimit; ++k) {
        if (k <= radius) {
            acc = acc + weights[k] * (noiseAt(source - k) + noiseAt(source + k));
        }
    }
    return acc;
}

// The three layers of the row image softened down a column at line `source`, alpha 1: centre is
// the pixel there, lineAt(line) that of another line with the line clamped to the image.
template <class Line>
__device__ __forceinline__ float4 layersSoftenedDownColumn(const VOR::GrainLayerTables& tables,
                                                           float4 centre, const Line& lineAt,
                                                           int source) {
    float softened[3] = {centre.x * tables.weights[0][0], centre.y * tables.weights[1][0],
                         centre.z * tables.weights[2][0]};
    const int reach = max(tables.radius[0], max(tables.radius[1], tables.radius[2]));
    for (int k = 1; k <= VOR::kGrainLayerRadiusLimit; ++k) {
        if (k > reach) {
            continue;
        }
        const float4 above = lineAt(source - k);
        const float4 below = lineAt(source + k);
        const float pairs[3] = {above.x + below.x, above.y + below.y, above.z + below.z};
        for (int layer = 0; layer < 3; ++layer) {
            if (k <= tables.radius[layer]) {
                softened[layer] = softened[layer] + tables.weights[layer][k] * pairs[layer];
            }
        }
    }
    return make_float4(softened[0], softened[1], softened[2], 1.0f);
}

// The normalised Lanczos sum over the grain image pixels around (x0, y0), the grain
// tapCentre's: columnTaps and rowTaps are the tapWeights of the frame pixel's column and row,
// pixelAt(x, y) the grain image's pixel with the address clamped to its edge.
template <class Pixel>
__device__ __forceinline__ float4 lanczosGrainSum(const float* columnTaps, const float* rowTaps,
                                                  int x0, int y0, const Pixel& pixelAt) {
    constexpr int kLobes = lanczosDetail::kLobes;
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
            sum = pixelMulAdd(sum, weight, pixelAt(x0 + i, y0 + j));
            weightSum += weight;
        }
    }
    return pixelScale(sum, __fdividef(1.0f, weightSum));
}

// The linear luma of an ACEScct pixel, as the edge mask's gradient takes it.
__device__ __forceinline__ float grainEdgeLuma(float4 code) {
    return lumaRec709(acescctToLin(rgbOf(code)));
}

// The colour in ACEScct of a pixel of linear colour `base` with its grain added: edgeFactor is
// the pixel's grainEdgeFactor, grainOf(1) and grainOf(2) the colours of the resampled regular and
// low-light grain, and verticesOf() the grain's curatedGrainVertices, asked for where the colour
// mix takes them (a kernel that held them from its start would spill its registers). For one
// pixel, or lanes of several in the CPU forms.
template <class Rgb, class F, class Grain, class Vertices>
__device__ __forceinline__ Rgb grainedColor(const Rgb& base, F edgeFactor, const Grain& grainOf,
                                            const Vertices& verticesOf,
                                            const VOR::GrainModuleSettings& grain) {
    const F luma = lumaRec709(base);
    const Rgb regular = coupledGrainChannels(grainOf(1), grain.channelMix);
    const Rgb large = coupledGrainChannels(grainOf(2), grain.channelMix);
    // The visualisations show the grain without the edge factor.
    const F amount =
        grain.blend * grainZoneAmount(luma, grain) * (grain.visuEnabled ? F{} + 1.0f : edgeFactor);
    const Rgb sized =
        grainDetail::mixed(grainDetail::scaled(large, amount), grainDetail::scaled(regular, amount),
                           grainSizeBlend(luma, grain.separationPivot));
    const Rgb grainCode =
        saturatedGrain(curatedGrainColor(sized, verticesOf(), grain.curatedBlend), grain.globalSat);
    const Rgb baseCode = linToAcescct(base);
    return Rgb{baseCode.x + grainCode.x, baseCode.y + grainCode.y, baseCode.z + grainCode.z};
}

// Pixel (x, y) of a width x height frame with its grain added, in ACEScct with alpha 1, or the
// visualisation on display: pixel is the working image's in ACEScct, edge the edge mask's, and
// grainOf(1) and grainOf(2) the resampled regular and low-light grain, asked for only when shown;
// verticesOf as grainedColor takes it.
template <class Grain, class Vertices>
__device__ __forceinline__ float4 grainedPixel(int x, int y, int width, int height, float4 pixel,
                                               float edge, const Grain& grainOf,
                                               const Vertices& verticesOf,
                                               const VOR::GrainModuleSettings& grain) {
    const float3 base = grainBaseColor(x, y, width, height, acescctToLin(rgbOf(pixel)), grain);
    const float edgeFactor = grainEdgeFactor(edge, grain.edgeBlend);
    if (grainShowsEdgesAlone(grain)) {
        const float shade = kGrainVisuEdgeGrey * edgeFactor;
        return make_float4(shade, shade, shade, pixel.w);
    }
    const float3 grained = grainedColor(
        base, edgeFactor, [&grainOf](int image) { return rgbOf(grainOf(image)); }, verticesOf,
        grain);
    return make_float4(grained.x, grained.y, grained.z, 1.0f);
}

// The grain kernels, defined in CudaGrainStage.cu; one thread per pixel. The noise kernels work
// at the kept part of the grain images, the final one at the frame size.

// The noise of the three layers' channel `channel` along each row of the grain-size field,
// softened along the row: one pixel per kept column and field row. The noise is a function of
// the pixel's position, made where the softening reads it.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Init(int width, int height, VOR::GrainRandoms randoms,
                       VOR::GrainLayerTables tables, VOR::GrainReadAxis columns, int channel,
                       cudaSurfaceObject_t rowImage);

// The row image softened down its columns at the kept rows: a grain image holding the first (or
// second) channels of the three layers, alpha 1.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_ShuffleLayers(int width, int height, VOR::GrainLayerTables tables,
                                VOR::GrainReadAxis rows, cudaSurfaceObject_t rowImage,
                                cudaSurfaceObject_t grainImage);

// The gradient magnitude of the luma of the working image taken linear, into the one-channel
// edge mask; neighbours off the image read its edge.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Edges(int width, int height, cudaSurfaceObject_t image,
                        cudaSurfaceObject_t edgeMask);

// Adds the grain to the working image taken linear and leaves it in ACEScct with alpha 1, or
// writes the visualisation on display (grainedPixel); with a destination in `output`, the result
// goes through the output transform (outputPixel) into it instead.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Exec(int width, int height, cudaSurfaceObject_t image,
                       cudaSurfaceObject_t edgeMask, cudaSurfaceObject_t grainImage1,
                       VOR::GrainImageReads reads1, cudaSurfaceObject_t grainImage2,
                       VOR::GrainImageReads reads2, VOR::MorvelaneModulesSettings settings,
                       VOR::FrameOutput output);

// The native forms of the CPU backend (CudaGrainCpuForms.cpp).
MORVELANE_CPU_FORM(k_grainModule_Init)
MORVELANE_CPU_FORM(k_grainModule_ShuffleLayers)
MORVELANE_CPU_FORM(k_grainModule_Edges)
MORVELANE_CPU_FORM(k_grainModule_Exec)
