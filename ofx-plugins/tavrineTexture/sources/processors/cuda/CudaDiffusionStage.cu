#include "CudaDiffusionStage.h"

#include "CudaColorTransforms.h"
#include "CudaDiffusionKernels.h"
#include "vorCommon/processors/cuda/CudaImageCopy.h"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <cmath>

namespace {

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
