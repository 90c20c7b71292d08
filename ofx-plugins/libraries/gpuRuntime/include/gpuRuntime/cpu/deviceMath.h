#pragma once

// CUDA's device math beyond the C library, for kernels compiled as C++. The fast intrinsics
// follow the GPU's formulation (base-2 exponential and logarithm) rather than the precise C
// library functions, so their results track the GPU's; sine and cosine are this runtime's own
// (sineCosine.h), which the CPU forms' lanes compute alike. Denormals are flushed only in the
// GPU-numerics build (MORVELANE_GPU_NUMERICS), where blocks run with flush-to-zero.

#include "gpuRuntime/cpu/sineCosine.h"

#include <cmath>
#include <cstdint>
#include <cstring>

inline int min(int a, int b) {
    return a < b ? a : b;
}
inline int max(int a, int b) {
    return a > b ? a : b;
}
inline unsigned int min(unsigned int a, unsigned int b) {
    return a < b ? a : b;
}
inline unsigned int max(unsigned int a, unsigned int b) {
    return a > b ? a : b;
}
inline float min(float a, float b) {
    return fminf(a, b);
}
inline float max(float a, float b) {
    return fmaxf(a, b);
}

inline float rsqrtf(float x) {
    return 1.0f / sqrtf(x);
}

// Clamps to [0, 1]; NaN gives 0.
inline float __saturatef(float x) {
    return x >= 1.0f ? 1.0f : (x > 0.0f ? x : 0.0f);
}

inline float __expf(float x) {
    return exp2f(x * 1.44269504f);
}
inline float __exp10f(float x) {
    return exp2f(x * 3.32192809f);
}
inline float __logf(float x) {
    return log2f(x) * 0.693147181f;
}
inline float __log2f(float x) {
    return log2f(x);
}
inline float __log10f(float x) {
    return log2f(x) * 0.301029996f;
}
inline float __powf(float x, float y) {
    return exp2f(y * log2f(x));
}
inline float __sinf(float x) {
    if (!(fabsf(x) <= gpuRuntime::detail::kSineCosineReach)) {
        return sinf(x);
    }
    return static_cast<float>(gpuRuntime::detail::sineOrCosine<double, std::int64_t>(x, false));
}
inline float __cosf(float x) {
    if (!(fabsf(x) <= gpuRuntime::detail::kSineCosineReach)) {
        return cosf(x);
    }
    return static_cast<float>(gpuRuntime::detail::sineOrCosine<double, std::int64_t>(x, true));
}
inline float __tanf(float x) {
    return __sinf(x) / __cosf(x);
}
inline void __sincosf(float x, float* s, float* c) {
    *s = __sinf(x);
    *c = __cosf(x);
}

namespace gpuRuntime::detail {

// The GPU's fast division multiplies by the reciprocal, which it flushes to 0 beyond 2^126: x over
// a denominator that large gives 0, or NaN for an infinite x.
inline float fastReciprocal(float y) {
    return fabsf(y) > 0x1p126f ? copysignf(0.0f, y) : 1.0f / y;
}

} // namespace gpuRuntime::detail

inline float __fdividef(float x, float y) {
    return x * gpuRuntime::detail::fastReciprocal(y);
}

inline float __fdiv_rn(float x, float y) {
    return x / y;
}
inline float __frcp_rn(float x) {
    return 1.0f / x;
}
inline float __fsqrt_rn(float x) {
    return sqrtf(x);
}
inline float __frsqrt_rn(float x) {
    return 1.0f / sqrtf(x);
}
inline float __fadd_rn(float x, float y) {
    return x + y;
}
inline float __fmul_rn(float x, float y) {
    return x * y;
}
inline float __fmaf_rn(float x, float y, float z) {
    return fmaf(x, y, z);
}

inline unsigned int __float_as_uint(float x) {
    unsigned int bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
inline float __uint_as_float(unsigned int bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
inline int __float_as_int(float x) {
    int bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}
inline float __int_as_float(int bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
