#pragma once

#include "CudaColorConstants.cuh"
#include "CudaColorHelpers.cuh"
#include "CudaColorMatrix.cuh"
#include "CudaInputOutputTransforms.cuh"
#include "GrainRandoms.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

// What the grain kernels work out per pixel: the noise, how much of it and of which size, its
// colour, and the visualisations.

// Per-pixel Gaussian noise without generator state: each pixel hashes the frame's uniform draws
// with its own index.

constexpr float kGrainTwoPi = 6.28318531f;
constexpr float kGrainLn2 = 0.693147182f;
// Box-Muller's first uniform number stands in for 0, whose logarithm is not finite.
constexpr float kBoxMullerFloor = 0.0001f;

// The noise functions below take one pixel's words and floats, or lanes of several pixels' in the
// CPU forms (gpuRuntime/cpu/laneMath.h).

// The mixing steps of Jenkins' one-at-a-time hash on one word, modulo 2^32.
template <class Word> __device__ __forceinline__ Word jenkinsHash(Word v) {
    Word h = v * 1025u;
    h ^= h >> 6;
    h *= 9u;
    h ^= h >> 11;
    h *= 32769u;
    return h;
}

// One standard normal number from two uniform numbers in [0, 1).
template <class F> __device__ __forceinline__ F boxMuller(F u1, F u2) {
    const F u = u1 == 0.0f ? kBoxMullerFloor : u1;
    return __cosf(kGrainTwoPi * u2) * sqrtf(-2.0f * (__log2f(u) * kGrainLn2));
}

// Below this pixel index the salt 4 index + 1 is exact as a float, and the hash input is the bits
// of draw x salt. Beyond it the float salt would round and neighbouring pixels would share inputs.
constexpr long long kExactSaltPixels = 1LL << 22;
// The products below are non-negative floats under 2^24, whose bits stay below this word; the
// inputs of the pixels beyond the exact salts start here, so the two never meet.
constexpr unsigned int kLargeFieldInputBase = 0x4B800000u;
constexpr unsigned int kLargeFieldInputMask = 0x7FFFFFFFu;

// The salt of a pixel index below kExactSaltPixels, and the word hashed for the draw with it.
__device__ __forceinline__ float exactSalt(long long index) {
    return static_cast<float>(4 * index + 1);
}

template <class F> __device__ __forceinline__ auto exactSaltInput(float draw, F salt) {
    return __float_as_uint(draw * salt);
}

__device__ __forceinline__ long long grainPixelIndex(int x, int y, int width) {
    return static_cast<long long>(y) * width + x;
}

// The word a pixel hashes for one draw, distinct for every pixel index below 2^31 + 2^22, more
// than any device holds at the grain stage's bytes per pixel. Beyond the exact salts the offset
// index is multiplied by an odd step made from the draw and shifted by the draw, modulo 2^31: a
// bijection for each draw, and like the float product an affine function of the index whose
// slope differs from draw to draw.
__device__ __forceinline__ unsigned int grainHashInput(float draw, long long index) {
    if (index < kExactSaltPixels) {
        return exactSaltInput(draw, exactSalt(index));
    }
    const unsigned int drawBits = __float_as_uint(draw);
    const unsigned int step = (drawBits << 2) | 1u;
    const unsigned int offset = static_cast<unsigned int>(index - kExactSaltPixels);
    return kLargeFieldInputBase + ((offset * step + drawBits) & kLargeFieldInputMask);
}

// Uniform in [0, 1): the hash of the input word as the mantissa of a float in [1, 2).
template <class Word> __device__ __forceinline__ auto hashedUniform(Word input) {
    const Word hash = jenkinsHash(input);
    return __uint_as_float((hash & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
}

// One standard normal number of a pixel: Box-Muller of the uniforms `first` and `first` + 1 of
// the frame's draws hashed with the pixel index.
__device__ __forceinline__ float grainNoiseValue(const VOR::GrainRandoms& randoms, long long index,
                                                 int first) {
    const float u1 = hashedUniform(grainHashInput(randoms.values[first], index));
    const float u2 = hashedUniform(grainHashInput(randoms.values[first + 1], index));
    return boxMuller(u1, u2);
}

// The uniform a layer's channel starts from: layer n (0 to 2) takes uniforms 2n, 2n + 1 for its
// first channel and 2n + 6, 2n + 7 for its second.
__device__ __forceinline__ int grainNoiseUniform(int layer, int channel) {
    return 2 * layer + 6 * channel;
}

// The pixel's pairs of standard normal numbers, one per layer.
struct GrainPixelNoise {
    float2 layers[3];
};

__device__ __forceinline__ GrainPixelNoise grainPixelNoise(const VOR::GrainRandoms& randoms,
                                                           long long index) {
    GrainPixelNoise noise;
    for (int layer = 0; layer < 3; ++layer) {
        noise.layers[layer] =
            make_float2(grainNoiseValue(randoms, index, grainNoiseUniform(layer, 0)),
                        grainNoiseValue(randoms, index, grainNoiseUniform(layer, 1)));
    }
    return noise;
}

// How much grain a pixel gets and of which size, from its brightness and its edge strength, and
// below, its colour: for one pixel, or lanes of several in the CPU forms.

// Zone boundaries in linear brightness: 18% grey and its steps of two stops, -2 to +6 EV.
constexpr float kGrainZoneMinus2Ev = 0.045f;
constexpr float kGrainZone0Ev = 0.18f;
constexpr float kGrainZonePlus2Ev = 0.72f;
constexpr float kGrainZonePlus4Ev = 2.88f;
constexpr float kGrainZonePlus6Ev = 11.52f;

constexpr float kGrainEdgeExponent = 1.0f / 0.7f;

namespace grainDetail {

// from at start, to at start + width, linear in between and beyond.
template <class F>
__device__ __forceinline__ F ramp(float from, float to, F y, float start, float width) {
    return from + (to - from) * __fdividef(y - start, width);
}

} // namespace grainDetail

// Piecewise linear in the brightness through the five zone amounts, down to 0 at +6 EV; below
// -2 EV the first segment carries on, negative brightness included. No grain from +6 EV up, nor
// for a brightness that is not a number.
template <class F>
__device__ __forceinline__ F grainZoneAmount(F luma, const VOR::GrainModuleSettings& grain) {
    using grainDetail::ramp;
    F amount =
        luma < kGrainZonePlus6Ev ? ramp(grain.luma4, 0.0f, luma, kGrainZonePlus4Ev, 8.64f) : F{};
    amount = luma < kGrainZonePlus4Ev
                 ? ramp(grain.luma3, grain.luma4, luma, kGrainZonePlus2Ev, 2.16f)
                 : amount;
    amount = luma < kGrainZonePlus2Ev ? ramp(grain.luma2, grain.luma3, luma, kGrainZone0Ev, 0.54f)
                                      : amount;
    amount = luma < kGrainZone0Ev ? ramp(grain.luma1, grain.luma2, luma, kGrainZoneMinus2Ev, 0.135f)
                                  : amount;
    return luma < kGrainZoneMinus2Ev
               ? ramp(grain.luma0, grain.luma1, luma, 0.0f, kGrainZoneMinus2Ev)
               : amount;
}

// 1 - edgeBlend x min(m, 1) with m = sign(e) |e|^(1/0.7), never below 0. An edge that is not a
// number counts as a full edge, so a NaN spread by the edge blur leaves the neighbours' grain
// finite.
template <class F> __device__ __forceinline__ F grainEdgeFactor(F edge, float edgeBlend) {
    const F magnitude = gpuRuntime::computedWhere(edge != 0.0f, edge, F{}, [](float e) {
        return copysignf(__powf(fabsf(e), kGrainEdgeExponent), e);
    });
    return fmaxf(0.0f, 1.0f - edgeBlend * fminf(magnitude, 1.0f));
}

// Weight of the regular grain against the larger low-light grain: smoothstep from 0.2 x pivot to
// 1.6 x pivot. A pivot of 0 makes every pixel from black up bright (0 / 0 would give no weight at
// black), and a brightness that is not a number takes the low-light grain.
template <class F> __device__ __forceinline__ F grainSizeBlend(F luma, float pivot) {
    F position;
    if (pivot == 0.0f) {
        position = luma >= 0.0f ? F{} + 1.0f : F{};
    } else {
        position = __saturatef(__fdividef(__fdividef(luma, 2.0f * pivot) - 0.1f, 0.7f));
    }
    return position * position * (3.0f - 2.0f * position);
}

// The colour of the grain: channel coupling, the curated tetrahedral colour mix and the
// saturation in CIE L*a*b*.

namespace grainDetail {

template <class Rgb, class F> __device__ __forceinline__ Rgb scaled(const Rgb& v, F s) {
    return Rgb{v.x * s, v.y * s, v.z * s};
}

// a + t (b - a)
template <class Rgb, class F>
__device__ __forceinline__ Rgb mixed(const Rgb& a, const Rgb& b, F t) {
    return Rgb{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), a.z + t * (b.z - a.z)};
}

} // namespace grainDetail

// Each channel takes in `coupling` times the other two: 0 keeps three independent noises, towards
// 1 the grain tends to grey.
template <class Rgb>
__device__ __forceinline__ Rgb coupledGrainChannels(const Rgb& g, float coupling) {
    return Rgb{g.x + coupling * (g.y + g.z), g.y + coupling * (g.x + g.z),
               g.z + coupling * (g.x + g.y)};
}

// HSP perceived brightness of the pure secondaries: the sums of their primaries' weights.
constexpr float kHspWeightCyan = 0.701f;
constexpr float kHspWeightMagenta = 0.413f;
constexpr float kHspWeightYellow = 0.886f;

// The six vertices of the grain's tetrahedral colour mix: the HSP primaries and secondaries moved
// by the curated hues and saturations; hue sums stay unwrapped. The same for every pixel of a
// frame.
struct GrainColorVertices {
    float3 red;
    float3 green;
    float3 blue;
    float3 cyan;
    float3 magenta;
    float3 yellow;
};

__device__ __forceinline__ GrainColorVertices
curatedGrainVertices(const VOR::GrainModuleSettings& settings) {
    GrainColorVertices v;
    v.red = hspToRgb(1.0f + settings.tetraHueR, settings.tetraSatR, sqrtf(kHspWeightR));
    v.green = hspToRgb(1.0f / 3.0f + settings.tetraHueG, settings.tetraSatG, sqrtf(kHspWeightG));
    v.blue = hspToRgb(2.0f / 3.0f + settings.tetraHueB, settings.tetraSatB, sqrtf(kHspWeightB));
    v.cyan = hspToRgb(0.5f + settings.tetraHueC, settings.tetraSatC, sqrtf(kHspWeightCyan));
    v.magenta =
        hspToRgb(5.0f / 6.0f + settings.tetraHueM, settings.tetraSatM, sqrtf(kHspWeightMagenta));
    v.yellow =
        hspToRgb(1.0f / 6.0f + settings.tetraHueY, settings.tetraSatY, sqrtf(kHspWeightYellow));
    return v;
}

// The grain as a point of the tetrahedral colour mix, blended in by `curatedBlend`.
template <class Rgb>
__device__ __forceinline__ Rgb curatedGrainColor(const Rgb& grain, const GrainColorVertices& v,
                                                 float curatedBlend) {
    const Rgb mix = tetrahedralInterp(grain, v.red, v.green, v.blue, v.cyan, v.magenta, v.yellow);
    return grainDetail::mixed(grain, mix, curatedBlend);
}

// The grain taken as ACEScct code values, its a* and b* scaled by `saturation`, back in ACEScct.
template <class Rgb>
__device__ __forceinline__ Rgb saturatedGrain(const Rgb& grainCode, float saturation) {
    Rgb lab = cieLabFwd(applyMatrix(AP1_2_XYZ_MAT, acescctToLin(grainCode)));
    lab.y *= saturation;
    lab.z *= saturation;
    return linToAcescct(applyMatrix(XYZ_2_AP1_MAT, cieLabInv(lab)));
}

// The grain visualisations: the base colour the grain is shown on, instead of the image.

// The options of "visualize options", by index.
enum GrainVisualization {
    kGrainVisuSolidGrey = 0,
    kGrainVisuGradient = 1,
    kGrainVisuSolidColor = 2,
    kGrainVisuEdgeGradient = 3,
};

// Whether the display shows the edge factor alone, without the grain.
__device__ __forceinline__ bool grainShowsEdgesAlone(const VOR::GrainModuleSettings& grain) {
    return grain.visuEnabled && grain.visualizeOptions == kGrainVisuEdgeGradient;
}

// ACEScct mid grey of the gradient and of the solid colour's lightness.
constexpr float kGrainVisuMidGrey = 0.414f;
constexpr float kGrainVisuChroma = 22.0f;
// The edge-gradient display's grey for an edge factor of 1.
constexpr float kGrainVisuEdgeGrey = 0.484f;

namespace grainDetail {

__device__ __forceinline__ float3 grey(float v) {
    return make_float3(v, v, v);
}

// The ACEScct grey of column x: ramps up to mid grey over the left four ninths, holds it to five
// ninths, then rises on as x x mid grey / (5 w / 9). Frames narrower than 3 pixels hold mid grey.
__device__ __forceinline__ float gradientCode(int x, int w) {
    const long long start = 4LL * w / 9;
    const long long end = 5LL * w / 9;
    const float column = static_cast<float>(x);
    float code = kGrainVisuMidGrey;
    if (x < start) {
        code = __fdividef(column * kGrainVisuMidGrey, static_cast<float>(start));
    }
    if (x > end) {
        code = __fdividef(column * kGrainVisuMidGrey, static_cast<float>(end));
    }
    return code;
}

// One hue at the lightness of mid grey, its chroma fading to grey from 0.2 to 0.5 of the frame
// from its centre.
__device__ __forceinline__ float3 fadingHueColor(int x, int y, int w, int h, float hue) {
    const float midGrey = acescctToLin(kGrainVisuMidGrey);
    const float lightness = cieLabFwd(applyMatrix(AP1_2_XYZ_MAT, grey(midGrey))).x;
    const float dx = __fdividef(static_cast<float>(x), static_cast<float>(w)) - 0.5f;
    const float dy = __fdividef(static_cast<float>(y), static_cast<float>(h)) - 0.5f;
    const float radius = sqrtf(dx * dx + dy * dy);
    const float fade = __saturatef(__fdividef(radius - 0.2f, 0.3f));
    const float chroma = kGrainVisuChroma - kGrainVisuChroma * fade * fade * (3.0f - 2.0f * fade);
    float sine;
    float cosine;
    __sincosf(kGrainTwoPi * hue, &sine, &cosine);
    return applyMatrix(XYZ_2_AP1_MAT,
                       cieLabInv(make_float3(lightness, chroma * cosine, chroma * sine)));
}

} // namespace grainDetail

// The linear colour the grain is added to at pixel (x, y) of a w x h frame: the image's own, or
// that of the visualisation on display.
__device__ __forceinline__ float3 grainBaseColor(int x, int y, int w, int h, float3 image,
                                                 const VOR::GrainModuleSettings& grain) {
    if (!grain.visuEnabled) {
        return image;
    }
    switch (grain.visualizeOptions) {
    case kGrainVisuSolidGrey:
        return grainDetail::grey(acescctToLin(grain.visuSolid));
    case kGrainVisuGradient:
        return grainDetail::grey(acescctToLin(grainDetail::gradientCode(x, w)));
    case kGrainVisuSolidColor:
        return grainDetail::fadingHueColor(x, y, w, h, grain.visuSolid);
    default:
        return image;
    }
}
