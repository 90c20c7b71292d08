#include "CudaFreqSepStage.h"

#include "vorCommon/processors/cuda/CudaImageCopy.h"
#include "vorCommon/processors/cuda/CudaLuma.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include <algorithm>

namespace {

// ACEScct code value of about 18 % grey: the tone selection keeps the full change there.
constexpr float kMidGreyCct = 0.414f;

// The colour-difference axes of the luma path, and the three-decimal coefficients that bring
// them back; a gain of 0 returns the band through this path only to about three decimals.
constexpr float kQuarterRoot3 = 0.4330127f;
constexpr float kRedFromO1 = 1.333f;
constexpr float kGreenBlueFromO1 = 0.666f;
constexpr float kGreenBlueFromO2 = 1.154f;

struct BandGain {
    float factor;
    float exponent;
};

__device__ __forceinline__ BandGain linearGain(float gain) {
    return {1.0f + gain / 2.0f, 1.0f};
}

// The middle zones also lift small band values more than large ones for a positive gain.
__device__ __forceinline__ BandGain curvedGain(float gain) {
    return {1.0f + gain / 2.0f, 1.0f / (1.0f + gain / 10.0f)};
}

// Bands coarse to fine are the user's zones #6 to #1; band 0, the residual, keeps its values.
__device__ __forceinline__ BandGain bandGain(int band, const VOR::FreqSepModuleSettings& freqSep) {
    switch (band) {
    case 1:
        return linearGain(freqSep.gain1_32);
    case 2:
        return linearGain(freqSep.gain1_16);
    case 3:
        return curvedGain(freqSep.gain1_8);
    case 4:
        return curvedGain(freqSep.gain1_4);
    case 5:
        return curvedGain(freqSep.gain1_2);
    case 6:
        return linearGain(freqSep.gain1_1);
    default:
        return {1.0f, 1.0f};
    }
}

// sign(v) |v|^e; an exponent of 1 returns v itself, so that a gain of 0 leaves a band exact.
__device__ __forceinline__ float signedPow(float v, float e) {
    if (e == 1.0f) {
        return v;
    }
    return copysignf(__powf(fabsf(v), e), v);
}

__device__ __forceinline__ float3 readRgb(cudaSurfaceObject_t surface, int x, int y) {
    return rgbOf(readPixel<float4>(surface, x, y));
}

__device__ __forceinline__ void writeRgb(float3 rgb, cudaSurfaceObject_t surface, int x, int y) {
    writePixel(make_float4(rgb.x, rgb.y, rgb.z, 1.0f), surface, x, y);
}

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

// The spatial equalizer's kernels; one thread per pixel of a w x h frame of four-channel
// surfaces. Only the colour channels are read; every written pixel has alpha 1.

// Adds band `band` (0, the residual, to 6, the finest) to the accumulator with its gain: partly
// per channel, partly on the band's mean only, as freqSep.lumaBlend mixes them.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_freqSepModule_Gains(int w, int h, int band, cudaSurfaceObject_t bandSurface,
                          cudaSurfaceObject_t accumulator, VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const BandGain gain = bandGain(band, settings.freqSep);
    const float3 p = readRgb(bandSurface, x, y);
    const float3 acc = readRgb(accumulator, x, y);

    const float3 perChannel = make_float3(signedPow(gain.factor * p.x, gain.exponent),
                                          signedPow(gain.factor * p.y, gain.exponent),
                                          signedPow(gain.factor * p.z, gain.exponent));

    const float mean = p.x / 3.0f + p.y / 3.0f + p.z / 3.0f;
    const float scaledMean = signedPow(gain.factor * mean, gain.exponent);
    const float o1 = p.x / 2.0f - p.y / 4.0f - p.z / 4.0f;
    const float o2 = kQuarterRoot3 * p.y - kQuarterRoot3 * p.z;
    const float3 lumaOnly = make_float3(scaledMean + kRedFromO1 * o1,
                                        scaledMean - kGreenBlueFromO1 * o1 + kGreenBlueFromO2 * o2,
                                        scaledMean - kGreenBlueFromO1 * o1 - kGreenBlueFromO2 * o2);

    const float blend = settings.freqSep.lumaBlend;
    writeRgb(make_float3(acc.x + perChannel.x + blend * (lumaOnly.x - perChannel.x),
                         acc.y + perChannel.y + blend * (lumaOnly.y - perChannel.y),
                         acc.z + perChannel.z + blend * (lumaOnly.z - perChannel.z)),
             accumulator, x, y);
}

// Keeps the change from A (the stage input) to B (the result, rewritten) around the mid-grey of
// A's luma, falling off towards dark and bright values by freqSep.toneSelectVal.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_freqSepModule_Midtone(int w, int h, cudaSurfaceObject_t surfaceA,
                            cudaSurfaceObject_t surfaceB, VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const float3 a = readRgb(surfaceA, x, y);
    const float3 b = readRgb(surfaceB, x, y);
    const float fromGrey = lumaRec709(a) - kMidGreyCct;
    const float weight = __expf(-settings.freqSep.toneSelectVal * fromGrey * fromGrey);
    writeRgb(make_float3(a.x + weight * (b.x - a.x), a.y + weight * (b.y - a.y),
                         a.z + weight * (b.z - a.z)),
             surfaceB, x, y);
}

void launchFreqSepGains(int width, int height, int band, const CudaHelperStruct_TexSurf& bandImage,
                        const CudaHelperStruct_TexSurf& accumulator,
                        const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_freqSepModule_Gains, stream, width, height, band,
                               bandImage.surfObj, accumulator.surfObj, settings);
}

void launchFreqSepMidtone(int width, int height, const CudaHelperStruct_TexSurf& input,
                          const CudaHelperStruct_TexSurf& result,
                          const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_freqSepModule_Midtone, stream, width, height, input.surfObj,
                               result.surfObj, settings);
}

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
