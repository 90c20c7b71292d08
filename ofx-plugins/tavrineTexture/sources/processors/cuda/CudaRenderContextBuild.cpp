#include "CudaRenderContextSetup.h"

#include "CudaRenderContextSizes.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/GpuDeviceLog.h"

namespace {

constexpr int kRgba = 4;
constexpr int kNoiseChannels = 2;
constexpr int kEdgeChannels = 1;

CudaHelperStruct_TexSurf* newImage(cudaStream_t stream, int width, int height, int channels) {
    return new CudaHelperStruct_TexSurf(width, height, stream, channels);
}

CudaHelperStruct_GaussianFilter* newGaussian(cudaStream_t stream, int width, int height,
                                             int channels, float sigma) {
    auto* filter = new CudaHelperStruct_GaussianFilter(stream, width, height, channels, sigma);
    filter->init();
    return filter;
}

CudaHelperStruct_LanczosFilter* newLanczos(cudaStream_t stream, GrainSize size, float scale) {
    auto* filter =
        new CudaHelperStruct_LanczosFilter(stream, size.width, size.height, kRgba, scale);
    filter->init();
    return filter;
}

} // namespace

CudaRenderContext buildRenderContext(cudaStream_t stream, int width, int height,
                                     const VOR::MorvelaneModulesSettings& settings) {
    logGpuDevices(width, height);

    CudaRenderContext context;
    context.width = width;
    context.height = height;
    context.diffusion = settings.diffusion;
    context.freqSep = settings.freqSep;
    context.halation = settings.halation;
    context.grain = settings.grain;
    context.resolutionFactor = settings.globalSettings.resolutionFactor;
    const float res = context.resolutionFactor;
    const GrainSize grainSize = grainSizeFor(width, height, settings.grain, res);

    context.imageA = newImage(stream, width, height, kRgba);
    context.imageB = newImage(stream, width, height, kRgba);
    for (auto& image : context.blurImages) {
        image = newImage(stream, width, height, kRgba);
    }
    for (auto& image : context.mixImages) {
        image = newImage(stream, width, height, kRgba);
    }
    for (auto& image : context.levelImages) {
        image = newImage(stream, width, height, kRgba);
    }
    for (auto& image : context.residualImages) {
        image = newImage(stream, width, height, kRgba);
    }
    context.grainLayer1 = newImage(stream, grainSize.width, grainSize.height, kNoiseChannels);
    context.grainLayer2 = newImage(stream, grainSize.width, grainSize.height, kNoiseChannels);
    context.grainLayer3 = newImage(stream, grainSize.width, grainSize.height, kNoiseChannels);
    context.grainImage1 = newImage(stream, grainSize.width, grainSize.height, kRgba);
    context.grainImage2 = newImage(stream, grainSize.width, grainSize.height, kRgba);
    context.edgeMask = newImage(stream, width, height, kEdgeChannels);

    for (int level = 0; level < kDiffusionLevels; ++level) {
        context.diffusionFilters[level] = newGaussian(
            stream, width, height, kRgba, diffusionFilterSigma(settings.diffusion, level, res));
    }
    for (int split = 0; split < kFreqSepSplits; ++split) {
        context.freqSepFilters[split] = newGaussian(
            stream, width, height, kRgba, freqSepFilterSigma(settings.freqSep, split, res));
    }
    context.halationFilter =
        newGaussian(stream, width, height, kRgba, halationFilterSigma(settings.halation, res));
    context.grainLayerFilter1 =
        newGaussian(stream, grainSize.width, grainSize.height, kNoiseChannels,
                    grainLayerFilterSigma(settings.grain, 1));
    context.grainLayerFilter2 =
        newGaussian(stream, grainSize.width, grainSize.height, kNoiseChannels,
                    grainLayerFilterSigma(settings.grain, 2));
    context.grainLayerFilter3 =
        newGaussian(stream, grainSize.width, grainSize.height, kNoiseChannels,
                    grainLayerFilterSigma(settings.grain, 3));
    context.edgeFilter =
        newGaussian(stream, width, height, kEdgeChannels, edgeFilterSigma(settings.grain, res));
    context.grainResampler1 =
        newLanczos(stream, grainSize, grainResampler1Scale(settings.grain, res));
    context.grainResampler2 =
        newLanczos(stream, grainSize, grainResampler2Scale(settings.grain, res));
    return context;
}
