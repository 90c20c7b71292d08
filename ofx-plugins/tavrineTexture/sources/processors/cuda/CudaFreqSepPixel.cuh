#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/cpuForm.h"
#include "vorCommon/processors/cuda/CudaLuma.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

// The spatial equalizer's per-pixel arithmetic on colour triples, shared by its combine kernel
// and the kernel's CPU form: Rgb is a float3, or lanes of several pixels' channels
// (gpuRuntime/cpu/laneMath.h).

// Bands 1 to 6 beside the coarse residual, level 0.
constexpr int kFreqSepBands = 6;

// The stored levels: the coarse residual and bands 1 to 5; band 6 is what the last split leaves.
// Each is kept `steps` 2x up-steps below the frame's size (CudaReducedLevels.cuh).
struct FreqSepLevelSurfaces {
    cudaSurfaceObject_t level[kFreqSepBands];
    int steps[kFreqSepBands];
};

namespace freqSepDetail {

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
template <class F> __device__ __forceinline__ F signedPow(F v, float e) {
    if (e == 1.0f) {
        return v;
    }
    return copysignf(__powf(fabsf(v), e), v);
}

} // namespace freqSepDetail

// The accumulator plus band `band` (1 to 6, coarse to fine) with that band's gain: partly per
// channel, partly on the band's mean only, as freqSep.lumaBlend mixes them.
template <class Rgb>
__device__ __forceinline__ Rgb addFreqSepBand(Rgb acc, Rgb p, int band,
                                              const VOR::FreqSepModuleSettings& freqSep) {
    using namespace freqSepDetail;
    using Channel = decltype(p.x);
    const BandGain gain = bandGain(band, freqSep);
    const Rgb perChannel{signedPow(gain.factor * p.x, gain.exponent),
                         signedPow(gain.factor * p.y, gain.exponent),
                         signedPow(gain.factor * p.z, gain.exponent)};

    const Channel mean = p.x / 3.0f + p.y / 3.0f + p.z / 3.0f;
    const Channel scaledMean = signedPow(gain.factor * mean, gain.exponent);
    const Channel o1 = p.x / 2.0f - p.y / 4.0f - p.z / 4.0f;
    const Channel o2 = kQuarterRoot3 * p.y - kQuarterRoot3 * p.z;
    const Rgb lumaOnly{scaledMean + kRedFromO1 * o1,
                       scaledMean - kGreenBlueFromO1 * o1 + kGreenBlueFromO2 * o2,
                       scaledMean - kGreenBlueFromO1 * o1 - kGreenBlueFromO2 * o2};

    const float blend = freqSep.lumaBlend;
    return Rgb{acc.x + perChannel.x + blend * (lumaOnly.x - perChannel.x),
               acc.y + perChannel.y + blend * (lumaOnly.y - perChannel.y),
               acc.z + perChannel.z + blend * (lumaOnly.z - perChannel.z)};
}

// The change from a (the stage input) to b (the rebuilt result) kept around the mid-grey of a's
// luma, falling off towards dark and bright values by the narrowness toneSelectVal.
template <class Rgb>
__device__ __forceinline__ Rgb keepFreqSepMidtones(Rgb a, Rgb b, float toneSelectVal) {
    using Channel = decltype(a.x);
    const Channel fromGrey = lumaRec709(a) - freqSepDetail::kMidGreyCct;
    const Channel weight = __expf(-toneSelectVal * fromGrey * fromGrey);
    return Rgb{a.x + weight * (b.x - a.x), a.y + weight * (b.y - a.y), a.z + weight * (b.z - a.z)};
}

// A pixel rebuilt from the stage input and its stored levels' pixels: the residual, then each band
// with its gain from coarse to fine, band 6 being the detail of the last split, recomputed from the
// input by the splits' own subtractions, less band 5; then the tone selection.
template <class Rgb>
__device__ __forceinline__ Rgb rebuiltFreqSepPixel(Rgb input, const Rgb (&levels)[kFreqSepBands],
                                                   const VOR::FreqSepModuleSettings& freqSep) {
    Rgb acc = levels[0];
    Rgb detail{input.x - acc.x, input.y - acc.y, input.z - acc.z};
    for (int band = 1; band < kFreqSepBands; ++band) {
        const Rgb p = levels[band];
        acc = addFreqSepBand(acc, p, band, freqSep);
        detail = Rgb{detail.x - p.x, detail.y - p.y, detail.z - p.z};
    }
    acc = addFreqSepBand(acc, detail, kFreqSepBands, freqSep);
    if (freqSep.toneSelectBool) {
        acc = keepFreqSepMidtones(input, acc, freqSep.toneSelectVal);
    }
    return acc;
}

// Rebuilds the frame in place from its stored levels, one thread per pixel; only the colour
// channels are read, alpha is 1. Defined in CudaFreqSepStage.cu.
__global__ void __launch_bounds__(kPixelBlockThreads)
    k_freqSepModule_Combine(int w, int h, cudaSurfaceObject_t frame, FreqSepLevelSurfaces levels,
                            VOR::MorvelaneModulesSettings settings);

// The native form of the CPU backend (CudaStageCpuForms.cpp).
MORVELANE_CPU_FORM(k_freqSepModule_Combine)
