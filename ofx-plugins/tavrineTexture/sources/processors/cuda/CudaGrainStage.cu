#include "CudaGrainStage.h"

#include "CudaGrainKernels.cuh"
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

namespace {

// The grain image pixel the frame pixel (x, y) takes: the kept pixel itself when the resampling
// takes one source pixel, else the normalised Lanczos sum over the kept pixels around its source
// position, the taps beyond the kept part repeating its edge as they would the grain image's.
__device__ __forceinline__ float4 resampledGrain(cudaSurfaceObject_t image,
                                                 const VOR::GrainImageReads& reads, int x, int y) {
    const float s = reads.columns.scale;
    if (!grainDetail::resamplesWithTaps(s)) {
        return readPixel<float4>(image, x, y);
    }
    float columnTaps[lanczosDetail::kTaps];
    float rowTaps[lanczosDetail::kTaps];
    lanczosDetail::tapWeights(x, s, reads.columns.grainSize, columnTaps);
    lanczosDetail::tapWeights(y, s, reads.rows.grainSize, rowTaps);
    return lanczosGrainSum(
        columnTaps, rowTaps, grainDetail::grainTapCentre(x, s, reads.columns.grainSize),
        grainDetail::grainTapCentre(y, s, reads.rows.grainSize),
        [&](int column, int line) { return readPixelClamped<float4>(image, column, line); });
}

} // namespace

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Init(int width, int height, VOR::GrainRandoms randoms,
                       VOR::GrainLayerTables tables, VOR::GrainReadAxis columns, int channel,
                       cudaSurfaceObject_t rowImage) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const int source = grainDetail::grainSourceLine(x, columns);
    float softened[3];
    for (int layer = 0; layer < 3; ++layer) {
        const int first = grainNoiseUniform(layer, channel);
        const auto noiseAt = [&](int column) {
            return grainDetail::fieldNoise(randoms, first, column, y, columns.grainSize);
        };
        softened[layer] =
            noiseSoftenedAlongRow(noiseAt, tables.weights[layer], tables.radius[layer], source);
    }
    writePixel(make_float4(softened[0], softened[1], softened[2], 1.0f), rowImage, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_ShuffleLayers(int width, int height, VOR::GrainLayerTables tables,
                                VOR::GrainReadAxis rows, cudaSurfaceObject_t rowImage,
                                cudaSurfaceObject_t grainImage) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const int source = grainDetail::grainSourceLine(y, rows);
    const auto lineAt = [&](int line) { return readPixelClamped<float4>(rowImage, x, line); };
    writePixel(
        layersSoftenedDownColumn(tables, readPixel<float4>(rowImage, x, source), lineAt, source),
        grainImage, x, y);
}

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
            luma[j + 1][i + 1] = grainEdgeLuma(readPixelClamped<float4>(image, x + i, y + j));
        }
    }
    writePixel(sobelMagnitude(luma), edgeMask, x, y);
}

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_grainModule_Exec(int width, int height, cudaSurfaceObject_t image,
                       cudaSurfaceObject_t edgeMask, cudaSurfaceObject_t grainImage1,
                       VOR::GrainImageReads reads1, cudaSurfaceObject_t grainImage2,
                       VOR::GrainImageReads reads2, VOR::MorvelaneModulesSettings settings,
                       VOR::FrameOutput output) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= width || y >= height) {
        return;
    }
    const auto grainOf = [&](int grainImage) {
        return grainImage == 1 ? resampledGrain(grainImage1, reads1, x, y)
                               : resampledGrain(grainImage2, reads2, x, y);
    };
    const float4 grained = grainedPixel(
        x, y, width, height, readPixel<float4>(image, x, y), readPixel<float>(edgeMask, x, y),
        grainOf, [&] { return curatedGrainVertices(settings.grain); }, settings.grain);
    if (output.dst.row0 == nullptr) {
        writePixel(grained, image, x, y);
        return;
    }
    output.dst.at(x, y) = outputPixel([grained](int, int) { return grained; }, output.src, x, y,
                                      width, height, settings);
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

void launchGrainEdges(int width, int height, const CudaHelperStruct_TexSurf& image,
                      const CudaHelperStruct_TexSurf& edgeMask, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Edges, stream, width, height, image.surfObj,
                               edgeMask.surfObj);
}

void launchGrainExec(int width, int height, const CudaHelperStruct_TexSurf& image,
                     const CudaHelperStruct_TexSurf& edgeMask,
                     const CudaHelperStruct_TexSurf& grainImage1, const GrainImageReads& reads1,
                     const CudaHelperStruct_TexSurf& grainImage2, const GrainImageReads& reads2,
                     const VOR::MorvelaneModulesSettings& settings, const FrameOutput& output,
                     cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_grainModule_Exec, stream, width, height, image.surfObj,
                               edgeMask.surfObj, grainImage1.surfObj, reads1, grainImage2.surfObj,
                               reads2, settings, output);
}

void runGrainStage(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, const FrameOutput& output,
                   cudaStream_t stream) {
    launchGrainEdges(width, height, *context.imageB, *context.edgeMask, stream);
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
                    reads[0], *context.grainImage2, reads[1], settings, output, stream);
}

} // namespace VOR
