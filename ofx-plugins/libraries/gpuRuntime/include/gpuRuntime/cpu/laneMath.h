#pragma once

// Lanes of neighbouring pixels for the per-pixel arithmetic that kernels share with their CPU
// forms. That arithmetic is written once, on a float for a kernel's thread and on Floats8 for
// eight pixels of a form: comparisons of Floats8 give lane masks and ?: picks lane by lane, both
// sides computed. The device math below gives every lane the bits of the one-pixel function.

#include "gpuRuntime/cpu/deviceMath.h"

#include <cstring>

namespace gpuRuntime {

// Eight neighbouring floats, or two pixels side by side: one register of a CPU with AVX, two of
// the baseline.
typedef float Floats8 __attribute__((vector_size(8 * sizeof(float))));
typedef int Ints8 __attribute__((vector_size(8 * sizeof(int))));

constexpr int kFloats8Lanes = 8;

template <class Function> Floats8 eachLane(Floats8 values, const Function& function) {
    Floats8 results;
    for (int lane = 0; lane < kFloats8Lanes; ++lane) {
        results[lane] = function(values[lane]);
    }
    return results;
}

inline Ints8 floatBits(Floats8 values) {
    Ints8 bits;
    std::memcpy(&bits, &values, sizeof bits);
    return bits;
}

inline Floats8 bitsAsFloats(Ints8 bits) {
    Floats8 values;
    std::memcpy(&values, &bits, sizeof values);
    return values;
}

constexpr int kSignBit = static_cast<int>(0x80000000u);

} // namespace gpuRuntime

inline gpuRuntime::Floats8 fabsf(gpuRuntime::Floats8 x) {
    using namespace gpuRuntime;
    return bitsAsFloats(floatBits(x) & ~kSignBit);
}
inline gpuRuntime::Floats8 copysignf(gpuRuntime::Floats8 magnitude, gpuRuntime::Floats8 sign) {
    using namespace gpuRuntime;
    return bitsAsFloats((floatBits(magnitude) & ~kSignBit) | (floatBits(sign) & kSignBit));
}
inline gpuRuntime::Floats8 __expf(gpuRuntime::Floats8 x) {
    return gpuRuntime::eachLane(x, [](float lane) { return __expf(lane); });
}
inline gpuRuntime::Floats8 __powf(gpuRuntime::Floats8 x, float y) {
    return gpuRuntime::eachLane(x, [y](float lane) { return __powf(lane, y); });
}
