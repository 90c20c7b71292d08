// The one exponential of the analytic passes, exp(x) - 1 for x = -1 / (2 sigma^2), against a
// double-precision expm1: its relative precision is what keeps the weights of the widest kernels.

#include "vorCommon/processors/cuda/CudaGaussianKernels.cuh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

double relativeErrorInUlps(float value, double reference) {
    return std::fabs((static_cast<double>(value) - reference) / reference) /
           std::numeric_limits<float>::epsilon();
}

TEST(GaussianWeights, StepMinusOneKeepsFloatPrecisionFromTinyToLargeSteps) {
    // Tiny (sigma in the thousands), around the switch at -1/2 (sigma 1) and below it.
    const float steps[] = {-1e-9f,       -3.7e-7f, -1e-4f,        -0.02f, -0.125f,
                           -0.49999997f, -0.5f,    -0.5f - 3e-8f, -0.75f, -5.5f};
    for (float x : steps) {
        EXPECT_LE(relativeErrorInUlps(gaussianDetail::expMinusOne(x), std::expm1(double{x})), 2.0)
            << "x = " << x;
    }
    for (double sigma = 1.0; sigma < 5000.0; sigma *= 1.001) {
        const float x = -1.0f / (2.0f * static_cast<float>(sigma) * static_cast<float>(sigma));
        ASSERT_LE(relativeErrorInUlps(gaussianDetail::expMinusOne(x), std::expm1(double{x})), 2.0)
            << "sigma = " << sigma;
    }
}

} // namespace
