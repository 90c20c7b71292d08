#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaLuma.cuh"

// The spatial equalizer's per-pixel arithmetic on colour triples, shared by its combine kernel.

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
__device__ __forceinline__ float signedPow(float v, float e) {
    if (e == 1.0f) {
        return v;
    }
    return copysignf(__powf(fabsf(v), e), v);
}

} // namespace freqSepDetail

// The accumulator plus band `band` (1 to 6, coarse to fine) with that band's gain: partly per
// channel, partly on the band's mean only, as freqSep.lumaBlend mixes them.
__device__ __forceinline__ float3 addFreqSepBand(float3 acc, float3 p, int band,
                                                 const VOR::FreqSepModuleSettings& freqSep) {
    using namespace freqSepDetail;
    const BandGain gain = bandGain(band, freqSep);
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

    const float blend = freqSep.lumaBlend;
    return make_float3(acc.x + perChannel.x + blend * (lumaOnly.x - perChannel.x),
                       acc.y + perChannel.y + blend * (lumaOnly.y - perChannel.y),
                       acc.z + perChannel.z + blend * (lumaOnly.z - perChannel.z));
}

// The change from a (the stage input) to b (the rebuilt result) kept around the mid-grey of a's
// luma, falling off towards dark and bright values by the narrowness toneSelectVal.
__device__ __forceinline__ float3 keepFreqSepMidtones(float3 a, float3 b, float toneSelectVal) {
    const float fromGrey = lumaRec709(a) - freqSepDetail::kMidGreyCct;
    const float weight = __expf(-toneSelectVal * fromGrey * fromGrey);
    return make_float3(a.x + weight * (b.x - a.x), a.y + weight * (b.y - a.y),
                       a.z + weight * (b.z - a.z));
}
