#include "CudaFreqSepStage.h"

#include "CudaFreqSepPixel.cuh"
#include "CudaReducedLevels.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <algorithm>

namespace {

__device__ __forceinline__ float3 readRgb(cudaSurfaceObject_t surface, int x, int y) {
    return rgbOf(readPixel<float4>(surface, x, y));
}

} // namespace

namespace VOR {

namespace {

// Bands are small around 0: shown tenfold, their limits can be judged.
constexpr float kBandDisplayGain = 10.0f;

// levelImages[0] the coarse residual, [1] to [4] bands 1 to 4, coarse to fine, and band 5 into
// `band5`: each band is what one blur keeps of the detail the previous splits left. The detail is
// carried from split to split in detailImage, which holds the detail of the last split, band 5
// plus band 6, unless band 5 is made in its place.
void splitIntoBands(CudaRenderContext& context, const CudaHelperStruct_TexSurf& band5) {
    const auto& level = context.levelImages;
    const CudaHelperStruct_TexSurf& detail = *context.detailImage;
    const auto& filters = context.freqSepFilters;
    const CudaHelperStruct_TexSurf* input = context.imageB;
    for (int split = 0; split < kFreqSepSplits - 1; ++split) {
        if (context.levelSteps[split] > 0) {
            filters[split]->applySplitReduced(*input, *level[split], detail);
        } else {
            filters[split]->applySplit(*input, *level[split], detail);
        }
        input = &detail;
    }
    filters[kFreqSepSplits - 1]->apply(detail, band5);
}

// Zone #n (1 the finest) is band 7 - n; zones past the coarsest show the coarsest band. Bands 5
// and 6 are made in level 0, which the display no longer needs.
void showBand(CudaRenderContext& context, int width, int height, int zone, cudaStream_t stream) {
    const int band = kFreqSepBands + 1 - std::min(zone, kFreqSepBands);
    const CudaHelperStruct_TexSurf& detail = *context.detailImage;
    const CudaHelperStruct_TexSurf& spare = *context.levelImages[0];
    splitIntoBands(context, spare);
    const CudaHelperStruct_TexSurf* shown =
        band < kFreqSepBands - 1 ? context.levelImages[band] : &spare;
    if (band == kFreqSepBands) {
        launchSubFilter(width, height, detail, spare, spare, stream);
    }
    launchAddMulFilter(width, height, kBandDisplayGain, 0.0f, *shown, detail, *context.imageB,
                       stream);
}

} // namespace

} // namespace VOR

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_freqSepModule_Combine(int w, int h, cudaSurfaceObject_t frame, FreqSepLevelSurfaces levels,
                            VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    float3 levelPixels[kFreqSepBands];
    for (int level = 0; level < kFreqSepBands; ++level) {
        levelPixels[level] =
            levelPixelAt(StoredLevelSurface{levels.level[level]}, levels.steps[level], w, h, x, y);
    }
    const float3 acc = rebuiltFreqSepPixel(readRgb(frame, x, y), levelPixels, settings.freqSep);
    writePixel(make_float4(acc.x, acc.y, acc.z, 1.0f), frame, x, y);
}

namespace VOR {

void runFreqSepStage(CudaRenderContext& context, int width, int height,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    const VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    if (freqSep.showZone && freqSep.showZoneInt > 0) {
        showBand(context, width, height, freqSep.showZoneInt, stream);
        return;
    }
    splitIntoBands(context, *context.detailImage);
    FreqSepLevelSurfaces levels{};
    for (int index = 0; index < kFreqSepBands - 1; ++index) {
        levels.level[index] = context.levelImages[index]->surfObj;
        levels.steps[index] = context.levelSteps[index];
    }
    levels.level[kFreqSepBands - 1] = context.detailImage->surfObj;
    MORVELANE_LAUNCH_PER_PIXEL(k_freqSepModule_Combine, stream, width, height,
                               context.imageB->surfObj, levels, settings);
}

} // namespace VOR
