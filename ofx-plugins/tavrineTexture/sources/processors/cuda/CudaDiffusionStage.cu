#include "CudaDiffusionStage.h"

#include "CudaColorTransforms.h"
#include "CudaDiffusionEnhance.cuh"
#include "vorCommon/processors/cuda/CudaImageCopy.h"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <cmath>

namespace {

// b + f (max(a, b) - b), written without the max: where a does not exceed b (or either is NaN)
// the result is b itself, so that an infinite b stays what it is instead of becoming inf - inf.
__device__ __forceinline__ float mergeBrighter(float a, float b, float f) {
    return a > b ? b + f * (a - b) : b;
}

constexpr float kFirstLevelWeight = 0.142f;

// The share of blur level `level` in its running mix: 0.142 / weightRatio^level, so that wider
// levels weigh less.
float levelWeight(float weightRatio, int level) {
    return kFirstLevelWeight / std::pow(weightRatio, static_cast<float>(level));
}

// Each merged level is read only by the next one, so two images carry them in turn, the last
// level ending in the last image.
const CudaHelperStruct_TexSurf& mergedLevel(const CudaRenderContext& context, int level) {
    return *context.levelImages[level % 2 == 0 ? kDiffusionLevels - 1 : kDiffusionLevels - 2];
}

} // namespace

// The diffusion kernels; one thread per pixel of a w x h frame of four-channel images. They read
// only the colour channels and write alpha 1.

// out = B + f (max(A, B) - B) per channel: with f = 1 the brighter of A and B. A channel that A
// does not exceed (or a NaN in A) keeps B exactly.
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

// A is the linear, unprocessed input and B the linear diffused image: B becomes A plus the added
// light B - A reshaped by the enhancement settings.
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

void runDiffusionStage(CudaRenderContext& context, int width, int height,
                       const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    const VOR::DiffusionModuleSettings& diffusion = settings.diffusion;
    const CudaHelperStruct_TexSurf& input = *context.imageA;
    const CudaHelperStruct_TexSurf& frame = *context.imageB;

    copyImage(width, height, frame, input, stream);
    launchLinearization(width, height, input, stream);

    // Level i blurs level i - 1 (not the input), mixes into the running mix of the levels before
    // it, and the brightest of the mixes so far is kept per channel.
    for (int level = 0; level < kDiffusionLevels; ++level) {
        const bool first = level == 0;
        const CudaHelperStruct_TexSurf& blurred = *context.blurImages[level % 2];
        const CudaHelperStruct_TexSurf& mix = *context.mixImages[level % 2];
        const CudaHelperStruct_TexSurf& previousBlur =
            first ? input : *context.blurImages[(level - 1) % 2];
        const CudaHelperStruct_TexSurf& previousMix =
            first ? input : *context.mixImages[(level - 1) % 2];

        context.diffusionFilters[level]->apply(previousBlur, blurred);
        const float weight = levelWeight(diffusion.weightRatio, level);
        launchAddMulFilter(width, height, weight, 1.0f - weight, blurred, previousMix, mix, stream);
        if (level == 1) {
            launchDiffusionMerge(width, height, 1.0f, previousMix, mix, mergedLevel(context, 1),
                                 stream);
        } else if (level >= 2) {
            launchDiffusionMerge(width, height, 1.0f, mergedLevel(context, level - 1), mix,
                                 mergedLevel(context, level), stream);
        }
    }

    launchDiffusionMerge(width, height, diffusion.strength,
                         mergedLevel(context, kDiffusionLevels - 1), input, frame, stream);
    if (diffusion.enhanceEnabled) {
        launchDiffusionEnhance(width, height, input, frame, settings, stream);
    }
    launchLogarization(width, height, frame, stream);
}
