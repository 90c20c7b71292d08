#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "GrainRandoms.h"

// Per-pixel Gaussian noise without generator state: each pixel hashes the frame's uniform draws
// with its own index.

constexpr float kGrainTwoPi = 6.28318531f;
constexpr float kGrainLn2 = 0.693147182f;
// Box-Muller's first uniform number stands in for 0, whose logarithm is not finite.
constexpr float kBoxMullerFloor = 0.0001f;

// The mixing steps of Jenkins' one-at-a-time hash on one word, modulo 2^32.
__device__ __forceinline__ unsigned int jenkinsHash(unsigned int v) {
    unsigned int h = v * 1025u;
    h ^= h >> 6;
    h *= 9u;
    h ^= h >> 11;
    h *= 32769u;
    return h;
}

// One standard normal number from two uniform numbers in [0, 1).
__device__ __forceinline__ float boxMuller(float u1, float u2) {
    const float u = u1 == 0.0f ? kBoxMullerFloor : u1;
    return __cosf(kGrainTwoPi * u2) * sqrtf(-2.0f * (__log2f(u) * kGrainLn2));
}

// Below this pixel index the salt 4 index + 1 is exact as a float, and the hash input is the bits
// of draw x salt. Beyond it the float salt would round and neighbouring pixels would share inputs.
constexpr long long kExactSaltPixels = 1LL << 22;
// The products below are non-negative floats under 2^24, whose bits stay below this word; the
// inputs of the pixels beyond the exact salts start here, so the two never meet.
constexpr unsigned int kLargeFieldInputBase = 0x4B800000u;
constexpr unsigned int kLargeFieldInputMask = 0x7FFFFFFFu;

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
        return __float_as_uint(draw * static_cast<float>(4 * index + 1));
    }
    const unsigned int drawBits = __float_as_uint(draw);
    const unsigned int step = (drawBits << 2) | 1u;
    const unsigned int offset = static_cast<unsigned int>(index - kExactSaltPixels);
    return kLargeFieldInputBase + ((offset * step + drawBits) & kLargeFieldInputMask);
}

// Uniform in [0, 1): the hash of the input word as the mantissa of a float in [1, 2).
__device__ __forceinline__ float hashedUniform(unsigned int input) {
    const unsigned int hash = jenkinsHash(input);
    return __uint_as_float((hash & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
}

// The pixel's pairs of standard normal numbers, one per layer: layer n from the uniforms
// (2n - 2, 2n - 1) and (2n + 4, 2n + 5) of the frame's draws hashed with the pixel index.
struct GrainPixelNoise {
    float2 layers[3];
};

__device__ __forceinline__ GrainPixelNoise grainPixelNoise(const GrainRandoms& randoms,
                                                           long long index) {
    float u[kGrainRandomCount];
    for (int k = 0; k < kGrainRandomCount; ++k) {
        u[k] = hashedUniform(grainHashInput(randoms.values[k], index));
    }
    GrainPixelNoise noise;
    for (int layer = 0; layer < 3; ++layer) {
        noise.layers[layer] = make_float2(boxMuller(u[2 * layer], u[2 * layer + 1]),
                                          boxMuller(u[2 * layer + 6], u[2 * layer + 7]));
    }
    return noise;
}
