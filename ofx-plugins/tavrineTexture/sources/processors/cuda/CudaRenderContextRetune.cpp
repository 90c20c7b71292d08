#include "CudaRenderContextSetup.h"

#include "CudaRenderContextSizes.h"
#include "vorCommon/Logger.h"

#include <string>

namespace {

// A NaN always differs.
bool differs(float recorded, float cached) {
    return !(recorded == cached);
}

void remakeImage(CudaHelperStruct_TexSurf*& image, cudaStream_t stream, int width, int height) {
    const int channels = image->nChannels;
    releaseOwnedImage(image);
    image = new CudaHelperStruct_TexSurf(width, height, stream, channels);
}

void resizeGaussian(CudaHelperStruct_GaussianFilter& filter, GrainSize size) {
    filter.width = size.width;
    filter.height = size.height;
    filter.init();
}

void resizeLanczos(CudaHelperStruct_LanczosFilter& filter, GrainSize size) {
    filter.width = size.width;
    filter.height = size.height;
    filter.init();
}

void remakeGrainImages(CudaRenderContext& context, cudaStream_t stream, GrainSize size) {
    for (CudaHelperStruct_TexSurf** image :
         {&context.grainLayer1, &context.grainLayer2, &context.grainLayer3, &context.grainImage1,
          &context.grainImage2}) {
        remakeImage(*image, stream, size.width, size.height);
    }
}

void resizeGrainHelpers(CudaRenderContext& context, GrainSize size) {
    resizeGaussian(*context.grainLayerFilter1, size);
    resizeGaussian(*context.grainLayerFilter2, size);
    resizeGaussian(*context.grainLayerFilter3, size);
    resizeLanczos(*context.grainResampler1, size);
    resizeLanczos(*context.grainResampler2, size);
}

void retuneDiffusion(CudaRenderContext& context, const VOR::DiffusionModuleSettings& diffusion,
                     float res, bool resChanged) {
    const VOR::DiffusionModuleSettings& cached = context.diffusion;
    if (!(resChanged || differs(diffusion.radius, cached.radius) ||
          differs(diffusion.sigmaRatio, cached.sigmaRatio) ||
          differs(diffusion.haloVsFlare, cached.haloVsFlare))) {
        return;
    }
    for (int level = 0; level < kDiffusionLevels; ++level) {
        context.diffusionFilters[level]->setSigma(diffusionFilterSigma(diffusion, level, res));
    }
    context.diffusion = diffusion;
}

void retuneFreqSep(CudaRenderContext& context, const VOR::FreqSepModuleSettings& freqSep, float res,
                   bool resChanged) {
    const VOR::FreqSepModuleSettings& cached = context.freqSep;
    if (!(resChanged || differs(freqSep.blur1_1, cached.blur1_1) ||
          differs(freqSep.blur1_2, cached.blur1_2) || differs(freqSep.blur1_4, cached.blur1_4) ||
          differs(freqSep.blur1_8, cached.blur1_8) || differs(freqSep.blur1_16, cached.blur1_16) ||
          differs(freqSep.blur1_32, cached.blur1_32) ||
          differs(freqSep.threshold, cached.threshold))) {
        return;
    }
    for (int split = 0; split < kFreqSepSplits; ++split) {
        context.freqSepFilters[split]->setSigma(freqSepFilterSigma(freqSep, split, res));
    }
    context.freqSep = freqSep;
}

void retuneHalation(CudaRenderContext& context, const VOR::HalationModuleSettings& halation,
                    float res, bool resChanged) {
    const VOR::HalationModuleSettings& cached = context.halation;
    if (!(resChanged || differs(halation.spatialStrength, cached.spatialStrength) ||
          halation.showSelection != cached.showSelection)) {
        return;
    }
    context.halationFilter->setSigma(halationFilterSigma(halation, res));
    context.halation = halation;
}

void retuneGrain(CudaRenderContext& context, cudaStream_t stream, GrainSize grainSize,
                 const VOR::GrainModuleSettings& grain, float res, bool resChanged) {
    const VOR::GrainModuleSettings& cached = context.grain;
    const bool sizeChanged = resChanged || differs(grain.size, cached.size);
    if (!(sizeChanged || differs(grain.spatialGlobalOffset, cached.spatialGlobalOffset) ||
          differs(grain.edgeBlur, cached.edgeBlur) ||
          differs(grain.separationStrength, cached.separationStrength))) {
        return;
    }
    if (sizeChanged) {
        remakeGrainImages(context, stream, grainSize);
        resizeGrainHelpers(context, grainSize);
    }
    context.grainLayerFilter1->setSigma(grainLayerFilterSigma(grain, 1));
    context.grainLayerFilter2->setSigma(grainLayerFilterSigma(grain, 2));
    context.grainLayerFilter3->setSigma(grainLayerFilterSigma(grain, 3));
    context.edgeFilter->setSigma(edgeFilterSigma(grain, res));
    context.grainResampler1->scale = grainResampler1Scale(grain, res);
    context.grainResampler2->scale = grainResampler2Scale(grain, res);
    context.grain = grain;
}

void resizeFrame(CudaRenderContext& context, cudaStream_t stream, int width, int height,
                 GrainSize grainSize) {
    const GrainSize frame{width, height};
    for (CudaHelperStruct_TexSurf** image : {&context.imageA, &context.imageB, &context.edgeMask}) {
        remakeImage(*image, stream, width, height);
    }
    for (auto* images : {&context.blurImages, &context.mixImages, &context.residualImages}) {
        for (auto& image : *images) {
            remakeImage(image, stream, width, height);
        }
    }
    for (auto& image : context.levelImages) {
        remakeImage(image, stream, width, height);
    }
    remakeGrainImages(context, stream, grainSize);

    for (CudaHelperStruct_GaussianFilter* filter : context.diffusionFilters) {
        resizeGaussian(*filter, frame);
    }
    for (CudaHelperStruct_GaussianFilter* filter : context.freqSepFilters) {
        resizeGaussian(*filter, frame);
    }
    resizeGaussian(*context.halationFilter, frame);
    resizeGaussian(*context.edgeFilter, frame);
    resizeGrainHelpers(context, grainSize);

    Logger::log("Timeline resolution changed: " + std::to_string(width) + "x" +
                    std::to_string(height),
                LogLevel::info, false);
    context.width = width;
    context.height = height;
}

} // namespace

void retuneRenderContext(CudaRenderContext& context, cudaStream_t stream, int width, int height,
                         const VOR::MorvelaneModulesSettings& settings) {
    const float res = settings.globalSettings.resolutionFactor;
    const bool resChanged = differs(res, context.resolutionFactor);
    const GrainSize grainSize = grainSizeFor(width, height, settings.grain, res);
    retuneDiffusion(context, settings.diffusion, res, resChanged);
    retuneFreqSep(context, settings.freqSep, res, resChanged);
    retuneHalation(context, settings.halation, res, resChanged);
    retuneGrain(context, stream, grainSize, settings.grain, res, resChanged);
    context.resolutionFactor = res;
    if (width != context.width || height != context.height) {
        resizeFrame(context, stream, width, height, grainSize);
    }
}
