#pragma once

// Lanes of neighbouring pixels for the per-pixel arithmetic that kernels share with their CPU
// forms. That arithmetic is written once, on a float for a kernel's thread and on Floats8 for
// eight pixels of a form: comparisons of Floats8 give lane masks and ?: picks lane by lane, both
// sides computed. The device math below gives every lane the bits of the one-pixel function.

#include "gpuRuntime/cpu/deviceMath.h"

#include <cstdint>
#include <cstring>

// Every function that takes or returns lanes is inlined into its caller: called out of line,
// code built for AVX2 and for the baseline would pass the vectors in different registers.
#define GPU_RUNTIME_LANE_INLINE inline __attribute__((always_inline))

namespace gpuRuntime {

// Eight neighbouring floats, or two pixels side by side: one register of a CPU with AVX, two of
// the baseline.
typedef float Floats8 __attribute__((vector_size(8 * sizeof(float))));
typedef int Ints8 __attribute__((vector_size(8 * sizeof(int))));
typedef unsigned int Words8 __attribute__((vector_size(8 * sizeof(unsigned int))));

constexpr int kFloats8Lanes = 8;

// Four neighbouring floats, or the four channels of a pixel (the texels' TexelChannels): half of
// a Floats8. Its lanes as doubles, and a double's bits, fill one AVX register each.
typedef float Floats4 __attribute__((vector_size(4 * sizeof(float))));
typedef double Doubles4 __attribute__((vector_size(4 * sizeof(double))));
typedef std::int64_t DoubleBits4 __attribute__((vector_size(4 * sizeof(std::int64_t))));

// Every lane `value`, the sign of a zero kept.
GPU_RUNTIME_LANE_INLINE Floats8 lanesOf(float value) {
    return Floats8{value, value, value, value, value, value, value, value};
}

template <class Function>
GPU_RUNTIME_LANE_INLINE Floats8 eachLane(Floats8 values, const Function& function) {
    Floats8 results;
    for (int lane = 0; lane < kFloats8Lanes; ++lane) {
        results[lane] = function(values[lane]);
    }
    return results;
}

// The bits of a value as another type of the same size.
template <class To, class From> GPU_RUNTIME_LANE_INLINE To bitCast(From from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

constexpr unsigned int kSignBit = 0x80000000u;

// __sinf or __cosf lane by lane; lanes beyond the reduction's reach take the C library's, as a
// single float does.
GPU_RUNTIME_LANE_INLINE Floats8 sineOrCosineLanes(Floats8 x, bool cosine) {
    const auto half = [cosine](Floats4 lanes) {
        const Doubles4 exact = detail::sineOrCosine<Doubles4, DoubleBits4>(
            __builtin_convertvector(lanes, Doubles4), cosine);
        return __builtin_convertvector(exact, Floats4);
    };
    Floats8 result = __builtin_shufflevector(half(__builtin_shufflevector(x, x, 0, 1, 2, 3)),
                                             half(__builtin_shufflevector(x, x, 4, 5, 6, 7)), 0, 1,
                                             2, 3, 4, 5, 6, 7);
    for (int lane = 0; lane < kFloats8Lanes; ++lane) {
        if (!(fabsf(x[lane]) <= detail::kSineCosineReach)) {
            result[lane] = cosine ? cosf(x[lane]) : sinf(x[lane]);
        }
    }
    return result;
}

// Whether any lane of a comparison's mask is set.
GPU_RUNTIME_LANE_INLINE bool anyLane(Ints8 mask) {
    const DoubleBits4 words = bitCast<DoubleBits4>(mask);
    return ((words[0] | words[1]) | (words[2] | words[3])) != 0;
}

// computedWhere (costlyChoice.h) for lanes: `otherwise` computed for every lane, the costly side
// only for the lanes that take it, each as one float.
template <class Function>
GPU_RUNTIME_LANE_INLINE Floats8 computedWhere(Ints8 take, Floats8 argument, Floats8 otherwise,
                                              const Function& function) {
    if (anyLane(take)) {
        for (int lane = 0; lane < kFloats8Lanes; ++lane) {
            if (take[lane] != 0) {
                otherwise[lane] = function(argument[lane]);
            }
        }
    }
    return otherwise;
}

} // namespace gpuRuntime

GPU_RUNTIME_LANE_INLINE gpuRuntime::Words8 __float_as_uint(gpuRuntime::Floats8 x) {
    return gpuRuntime::bitCast<gpuRuntime::Words8>(x);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __uint_as_float(gpuRuntime::Words8 bits) {
    return gpuRuntime::bitCast<gpuRuntime::Floats8>(bits);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 fabsf(gpuRuntime::Floats8 x) {
    return __uint_as_float(__float_as_uint(x) & ~gpuRuntime::kSignBit);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 copysignf(gpuRuntime::Floats8 magnitude,
                                                      gpuRuntime::Floats8 sign) {
    using gpuRuntime::kSignBit;
    return __uint_as_float((__float_as_uint(magnitude) & ~kSignBit) |
                           (__float_as_uint(sign) & kSignBit));
}
// fminf and fmaxf as the C library gives them: a NaN gives way to the other value (to the first of
// two NaN), and of two equal values (zeros of both signs) the second is kept.
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 fminf(gpuRuntime::Floats8 a, gpuRuntime::Floats8 b) {
    return b != b ? a : (a != a ? b : (a < b ? a : b));
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 fmaxf(gpuRuntime::Floats8 a, gpuRuntime::Floats8 b) {
    return b != b ? a : (a != a ? b : (a > b ? a : b));
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 fminf(gpuRuntime::Floats8 a, float b) {
    return fminf(a, gpuRuntime::lanesOf(b));
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 fmaxf(float a, gpuRuntime::Floats8 b) {
    return fmaxf(gpuRuntime::lanesOf(a), b);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __saturatef(gpuRuntime::Floats8 x) {
    const gpuRuntime::Floats8 zero{};
    return x >= 1.0f ? zero + 1.0f : (x > 0.0f ? x : zero);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __fdividef(gpuRuntime::Floats8 x, float y) {
    return x * gpuRuntime::detail::fastReciprocal(y);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 sqrtf(gpuRuntime::Floats8 x) {
    return gpuRuntime::eachLane(x, [](float lane) { return sqrtf(lane); });
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __log2f(gpuRuntime::Floats8 x) {
    return gpuRuntime::eachLane(x, [](float lane) { return __log2f(lane); });
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __cosf(gpuRuntime::Floats8 x) {
    return gpuRuntime::sineOrCosineLanes(x, true);
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __expf(gpuRuntime::Floats8 x) {
    return gpuRuntime::eachLane(x, [](float lane) { return __expf(lane); });
}
GPU_RUNTIME_LANE_INLINE gpuRuntime::Floats8 __powf(gpuRuntime::Floats8 x, float y) {
    return gpuRuntime::eachLane(x, [y](float lane) { return __powf(lane, y); });
}
