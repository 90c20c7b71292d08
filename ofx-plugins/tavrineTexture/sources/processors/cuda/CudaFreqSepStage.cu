#include "CudaFreqSepStage.h"

#include "CudaFreqSepKernels.h"
#include "vorCommon/processors/cuda/CudaImageCopy.h"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <algorithm>

namespace {

// Bands 1 to 6 beside the coarse residual, level 0.
constexpr int kFreqSepBands = 6;
// Bands are small around 0: shown tenfold, their limits can be judged.
constexpr float kBandDisplayGain = 10.0f;

// levelImages[0] the coarse residual, [1] to [6] the bands from coarse to fine: each band is
// what one blur keeps of the detail the previous splits left, the last one what is left at the
// end. Two residual images, used alternately, carry that detail from split to split.
void splitIntoBands(CudaRenderContext& context, int width, int height, cudaStream_t stream) {
    const auto& level = context.levelImages;
    const auto& residual = context.residualImages;
    const auto& filters = context.freqSepFilters;
    filters[0]->apply(*context.imageB, *level[0]);
    const CudaHelperStruct_TexSurf* detail = residual[0];
    launchSubFilter(width, height, *context.imageB, *level[0], *detail, stream);
    filters[1]->apply(*detail, *level[1]);
    for (int split = 1; split < kFreqSepSplits - 1; ++split) {
        const CudaHelperStruct_TexSurf* finerDetail = residual[split % 2];
        launchSubFilter(width, height, *detail, *level[split], *finerDetail, stream);
        filters[split + 1]->apply(*finerDetail, *level[split + 1]);
        detail = finerDetail;
    }
    launchSubFilter(width, height, *detail, *level[kFreqSepBands - 1], *level[kFreqSepBands],
                    stream);
}

// Zone #n (1 the finest) is band 7 - n; zones past the coarsest show the coarsest band.
void showBand(CudaRenderContext& context, int width, int height, int zone, cudaStream_t stream) {
    const int band = kFreqSepBands + 1 - std::min(zone, kFreqSepBands);
    launchAddMulFilter(width, height, kBandDisplayGain, 0.0f, *context.levelImages[band],
                       *context.residualImages[0], *context.imageB, stream);
}

void rebuildWithGains(CudaRenderContext& context, int width, int height,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    copyImage(width, height, *context.levelImages[0], *context.imageB, stream);
    for (int band = 1; band <= kFreqSepBands; ++band) {
        launchFreqSepGains(width, height, band, *context.levelImages[band], *context.imageB,
                           settings, stream);
    }
}

} // namespace

void runFreqSepStage(CudaRenderContext& context, int width, int height,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    const VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    copyImage(width, height, *context.imageB, *context.imageA, stream);
    splitIntoBands(context, width, height, stream);
    if (freqSep.showZone && freqSep.showZoneInt > 0) {
        showBand(context, width, height, freqSep.showZoneInt, stream);
        return;
    }
    rebuildWithGains(context, width, height, settings, stream);
    if (freqSep.toneSelectBool) {
        launchFreqSepMidtone(width, height, *context.imageA, *context.imageB, settings, stream);
    }
}
