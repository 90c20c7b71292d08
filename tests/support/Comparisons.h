#pragma once

#include <gtest/gtest.h>

#include <cmath>

// Equal (so 0 and -0 too), or both NaN.
inline bool sameValue(float a, float b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

// NaN for NaN, the same infinity, or within the tolerance of the expected value.
inline ::testing::AssertionResult closeTo(double actual, double expected, double tolerance) {
    if (std::isnan(expected)) {
        if (std::isnan(actual)) {
            return ::testing::AssertionSuccess();
        }
    } else if (std::isinf(expected)) {
        if (actual == expected) {
            return ::testing::AssertionSuccess();
        }
    } else if (std::fabs(actual - expected) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << actual << " instead of " << expected << " (tolerance " << tolerance << ")";
}

// closeTo with a tolerance that is absolute up to 1 and relative to the expected value above it,
// as single precision against double precision allows.
inline ::testing::AssertionResult relativelyCloseTo(double actual, double expected,
                                                    double relativeError) {
    return closeTo(actual, expected, relativeError * std::fmax(1.0, std::fabs(expected)));
}
