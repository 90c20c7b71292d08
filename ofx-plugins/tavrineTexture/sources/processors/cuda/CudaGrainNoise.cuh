#pragma once

#include "gpuRuntime/cudaRuntime.h"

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

// 4 (y width + x) + 1 as the nearest float: a distinct odd multiplier for every pixel.
__device__ __forceinline__ float grainPixelSalt(int x, int y, int width) {
    const long long index = static_cast<long long>(y) * width + x;
    return static_cast<float>(4 * index + 1);
}

// Uniform in [0, 1): the hash of the bits of draw x salt as the mantissa of a float in [1, 2).
__device__ __forceinline__ float hashedUniform(float draw, float salt) {
    const unsigned int hash = jenkinsHash(__float_as_uint(draw * salt));
    return __uint_as_float((hash & 0x007FFFFFu) | 0x3F800000u) - 1.0f;
}
