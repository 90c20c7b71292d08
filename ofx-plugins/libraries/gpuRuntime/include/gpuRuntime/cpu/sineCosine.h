#pragma once

// Sine and cosine of a float argument for the fast intrinsics (deviceMath.h), written once for a
// double and for lanes of doubles (laneMath.h), so that a kernel's thread and the lanes of a CPU
// form get the same bits. The argument is reduced by the nearest multiple of pi/2 in three parts
// (exact products for the quotients within kSineCosineReach), then Taylor polynomials in double on
// the remainder, within pi/4, give about 1e-14 relative error before the rounding to float: the
// result is the correctly rounded one but for rare ties closer than that.

#include <cstdint>
#include <cstring>

namespace gpuRuntime::detail {

// Beyond this the quotient by pi/2 would no longer fit the exact products of the reduction; such
// arguments (and infinities and NaN) take the C library's functions.
constexpr float kSineCosineReach = 524288.0f;

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 = kHalfPi1 + kHalfPi2 + kHalfPi3; the first two carry 33 significant bits each.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
// Adding it rounds a double under 2^51 to an integer, whose low bits its mantissa then holds.
constexpr double kRoundingShift = 0x1.8p52;

// (-1)^(n/2) / n!, a coefficient of the Taylor series of sine (odd n) and cosine (even n); n! is
// exact in a double up to 18!.
constexpr double taylorCoefficient(int n) {
    double factorial = 1.0;
    for (int k = 2; k <= n; ++k) {
        factorial *= k;
    }
    return (n / 2 % 2 == 0 ? 1.0 : -1.0) / factorial;
}

// The coefficients of n = first, first + 2 ... last as a polynomial in r2, by Horner's rule.
template <int first, int last, class Double>
__attribute__((always_inline)) inline Double taylorTail(Double r2) {
    if constexpr (first + 2 == last) {
        return taylorCoefficient(first) + r2 * taylorCoefficient(last);
    } else {
        return taylorCoefficient(first) + r2 * taylorTail<first + 2, last>(r2);
    }
}

template <class Double> __attribute__((always_inline)) inline Double sineOfReduced(Double r) {
    const Double r2 = r * r;
    // A zero keeps its sign, which the sum of zeros of both signs would not.
    return r2 == 0.0 ? r : r + r * r2 * taylorTail<3, 13>(r2);
}

template <class Double> __attribute__((always_inline)) inline Double cosineOfReduced(Double r) {
    const Double r2 = r * r;
    return 1.0 + r2 * taylorTail<2, 14>(r2);
}

// sin(x) (cosine false) or cos(x) (cosine true) for |x| <= kSineCosineReach; Bits holds a
// Double's bits as signed 64-bit integers.
template <class Double, class Bits>
__attribute__((always_inline)) inline Double sineOrCosine(Double x, bool cosine) {
    const Double shifted = x * kTwoOverPi + kRoundingShift;
    const Double quotient = shifted - kRoundingShift;
    const Double r = ((x - quotient * kHalfPi1) - quotient * kHalfPi2) - quotient * kHalfPi3;
    Bits quadrant;
    std::memcpy(&quadrant, &shifted, sizeof quadrant);
    // cos x = sin(x + pi/2): the cosine is the sine one quadrant on.
    quadrant = (quadrant + (cosine ? 1 : 0)) & 3;
    const Double sine = sineOfReduced(r);
    const Double cosineValue = cosineOfReduced(r);
    const Double value = (quadrant & 1) != 0 ? cosineValue : sine;
    return (quadrant & 2) != 0 ? -value : value;
}

} // namespace gpuRuntime::detail
