#include "gpuRuntime/cudaRuntime.h"
#include "RuntimeTestSupport.h"
#include "TestKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <vector>

namespace {

constexpr float inf = std::numeric_limits<float>::infinity();
constexpr float nan = std::numeric_limits<float>::quiet_NaN();

TEST(DeviceMath, SaturateClampsToTheUnitRangeAndNanToZero) {
    const float inputs[] = {-1.0f, -0.0f, 0.25f, 1.0f, 7.0f, inf, -inf, nan};
    const float expected[] = {0.0f, 0.0f, 0.25f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f};
    for (std::size_t i = 0; i < std::size(inputs); ++i) {
        EXPECT_EQ(__saturatef(inputs[i]), expected[i]) << inputs[i];
    }
}

// Beyond 2^126 the GPU's reciprocal is flushed to 0.
TEST(DeviceMath, FastDivisionFollowsTheGpuBeyondTwoToThe126) {
    EXPECT_FLOAT_EQ(__fdividef(3.0f, -2.0f), -1.5f);
    EXPECT_EQ(__fdividef(1e30f, 0x1p127f), 0.0f);
    EXPECT_EQ(__fdividef(1.0f, -0x1p127f), -0.0f);
    EXPECT_TRUE(std::isnan(__fdividef(inf, 0x1p127f)));
    EXPECT_EQ(__fdividef(1.0f, inf), 0.0f);
    EXPECT_EQ(__fdividef(1.0f, 0.0f), inf);
    EXPECT_FLOAT_EQ(__fdividef(-4.0f, 0x1p125f), -4.0f / 0x1p125f);
}

struct FastFunction {
    const char* what;
    float (*fast)(float);
    double (*exact)(double);
    float low;
    float high;
};

double exp10(double x) {
    return std::pow(10.0, x);
}

TEST(DeviceMath, FastFunctionsTrackTheirExactValues) {
    const FastFunction functions[] = {
        {"__expf", __expf, static_cast<double (*)(double)>(std::exp), -20.0f, 20.0f},
        {"__exp10f", __exp10f, exp10, -8.0f, 8.0f},
        {"__logf", __logf, static_cast<double (*)(double)>(std::log), 1e-30f, 1e30f},
        {"__log2f", __log2f, static_cast<double (*)(double)>(std::log2), 1e-30f, 1e30f},
        {"__log10f", __log10f, static_cast<double (*)(double)>(std::log10), 1e-30f, 1e30f},
        {"__sinf", __sinf, static_cast<double (*)(double)>(std::sin), -3.14f, 3.14f},
        {"__cosf", __cosf, static_cast<double (*)(double)>(std::cos), -3.14f, 3.14f},
        {"rsqrtf", rsqrtf, [](double x) { return 1.0 / std::sqrt(x); }, 1e-20f, 1e20f},
    };
    for (const FastFunction& f : functions) {
        for (int i = 0; i <= 100; ++i) {
            const double t = i / 100.0;
            const float x = static_cast<float>(
                f.low > 0.0f ? f.low * std::pow(static_cast<double>(f.high) / f.low, t)
                             : f.low + (f.high - f.low) * t);
            const double expected = f.exact(x);
            EXPECT_NEAR(f.fast(x), expected, 2e-6 * std::max(1.0, std::fabs(expected)))
                << f.what << "(" << x << ")";
        }
    }
    EXPECT_TRUE(std::isnan(__logf(-1.0f)));
    EXPECT_EQ(__logf(0.0f), -inf);
    EXPECT_EQ(__expf(inf), inf);
    EXPECT_EQ(__expf(-inf), 0.0f);
    EXPECT_NEAR(__powf(2.5f, 3.0f), 15.625, 1e-4);
    EXPECT_TRUE(std::isnan(__powf(-2.0f, 0.5f)));
}

// Distance from the exact value in units of the float's last place there.
double ulpsFrom(float value, long double exact) {
    const float nearest = static_cast<float>(exact);
    const double ulp = std::nextafter(std::fabs(nearest), inf) - std::fabs(nearest);
    return static_cast<double>(std::fabs(static_cast<long double>(value) - exact)) / ulp;
}

// Sine and cosine are the runtime's own within the reduction's reach: within an ulp of the exact
// value (the correctly rounded one but for rare ties) over a sweep of floats of both signs up to
// the reach, including those next to multiples of pi/2.
TEST(DeviceMath, SineAndCosineStayWithinAnUlpUpToTheirReach) {
    double worst = 0.0;
    const std::uint32_t reachBits = __float_as_uint(gpuRuntime::detail::kSineCosineReach);
    for (std::uint32_t bits = 0; bits <= reachBits; bits += 4093) {
        for (const float x : {__uint_as_float(bits), -__uint_as_float(bits)}) {
            worst = std::max(worst, ulpsFrom(__sinf(x), std::sin(static_cast<long double>(x))));
            worst = std::max(worst, ulpsFrom(__cosf(x), std::cos(static_cast<long double>(x))));
        }
    }
    for (int k = 1; k < 300000; k += 977) {
        const float nearQuarter = static_cast<float>(k * 1.5707963267948966);
        for (const float x : {nearQuarter, std::nextafter(nearQuarter, inf)}) {
            worst = std::max(worst, ulpsFrom(__sinf(x), std::sin(static_cast<long double>(x))));
            worst = std::max(worst, ulpsFrom(__cosf(x), std::cos(static_cast<long double>(x))));
        }
    }
    EXPECT_LE(worst, 1.0);
}

// Zeros keep their sign; infinities, NaN and arguments beyond the reach give the C library's
// values; the lanes of the CPU forms give each lane the one-float bits.
TEST(DeviceMath, SineAndCosineLanesMatchTheOneFloatForm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float hostile[] = {0.0f,      -0.0f,  1e-45f,    -1e-30f,     0.7853982f, 1.5707964f,
                             -3.14159f, 100.0f, 524288.0f, -524288.06f, 1e30f,      inf,
                             -inf,      nan,    2.5f,      -7.0f,       12345.678f, 3.0e-8f};
    EXPECT_EQ(__float_as_uint(__sinf(-0.0f)), __float_as_uint(-0.0f));
    EXPECT_EQ(__float_as_uint(__cosf(-0.0f)), __float_as_uint(1.0f));
    for (const float x : {-524288.06f, 1e30f, -3e38f}) {
        EXPECT_EQ(__float_as_uint(__sinf(x)), __float_as_uint(sinf(x))) << x;
        EXPECT_EQ(__float_as_uint(__cosf(x)), __float_as_uint(cosf(x))) << x;
    }
    EXPECT_TRUE(std::isnan(__cosf(inf)) && std::isnan(__sinf(nan)));
    constexpr int kLanes = gpuRuntime::kFloats8Lanes;
    for (std::size_t first = 0; first + kLanes <= std::size(hostile); first += 5) {
        gpuRuntime::Floats8 lanes;
        for (int lane = 0; lane < kLanes; ++lane) {
            lanes[lane] = hostile[first + static_cast<std::size_t>(lane)];
        }
        const gpuRuntime::Floats8 cosines = __cosf(lanes);
        const gpuRuntime::Floats8 sines = gpuRuntime::sineOrCosineLanes(lanes, false);
        for (int lane = 0; lane < kLanes; ++lane) {
            EXPECT_EQ(__float_as_uint(cosines[lane]), __float_as_uint(__cosf(lanes[lane])))
                << lanes[lane];
            EXPECT_EQ(__float_as_uint(sines[lane]), __float_as_uint(__sinf(lanes[lane])))
                << lanes[lane];
        }
    }
}

// The lanes' minimum, maximum, clamp, fast division and costly choices give each lane the bits of
// the one-float function, on every pairing of hostile values: zeros of both signs, NaN, infinities,
// denormals, the fast reciprocal's flush beyond 2^126.
TEST(DeviceMath, LaneMinMaxDivisionAndChoicesMatchTheOneFloatForm) {
    const float hostile[] = {0.0f,     -0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 1e-45f, -1e-40f,
                             0x1p127f, -inf,  inf,  nan,   -nan, 0.7f, 3.5f,   -2.25f};
    constexpr int kLanes = gpuRuntime::kFloats8Lanes;
    const auto same = [](float a, float b) { return __float_as_uint(a) == __float_as_uint(b); };
    // Read at run time, and the C library's functions called: the compiler folds or expands them
    // its own way, which for zeros of both signs and two NaNs differs from the library's.
    const auto atRunTime = [](float v) {
        volatile float kept = v;
        return kept;
    };
    float (*volatile const libraryMin)(float, float) = fminf;
    float (*volatile const libraryMax)(float, float) = fmaxf;
    for (std::size_t first = 0; first + kLanes <= std::size(hostile); first += 4) {
        gpuRuntime::Floats8 lanes;
        for (int lane = 0; lane < kLanes; ++lane) {
            lanes[lane] = atRunTime(hostile[first + static_cast<std::size_t>(lane)]);
        }
        const gpuRuntime::Floats8 saturated = __saturatef(lanes);
        const gpuRuntime::Floats8 costly = gpuRuntime::computedWhere(
            lanes > 0.6f, lanes, -lanes, [](float v) { return v * 3.0f; });
        for (const float constant : hostile) {
            const float other = atRunTime(constant);
            const gpuRuntime::Floats8 otherLanes = gpuRuntime::lanesOf(other);
            const gpuRuntime::Floats8 lower = fminf(lanes, otherLanes);
            const gpuRuntime::Floats8 upper = fmaxf(lanes, otherLanes);
            const gpuRuntime::Floats8 lowerOfScalar = fminf(lanes, other);
            const gpuRuntime::Floats8 upperOfScalar = fmaxf(other, lanes);
            const gpuRuntime::Floats8 quotients = __fdividef(lanes, other);
            for (int lane = 0; lane < kLanes; ++lane) {
                const float x = atRunTime(lanes[lane]);
                EXPECT_TRUE(same(lower[lane], libraryMin(x, other))) << x << " " << other;
                EXPECT_TRUE(same(upper[lane], libraryMax(x, other))) << x << " " << other;
                EXPECT_TRUE(same(lowerOfScalar[lane], libraryMin(x, other))) << x << " " << other;
                EXPECT_TRUE(same(upperOfScalar[lane], libraryMax(other, x))) << x << " " << other;
                EXPECT_TRUE(same(quotients[lane], __fdividef(x, other)) ||
                            (std::isnan(quotients[lane]) && std::isnan(__fdividef(x, other))))
                    << x << " / " << other;
            }
        }
        for (int lane = 0; lane < kLanes; ++lane) {
            const float x = lanes[lane];
            EXPECT_TRUE(same(saturated[lane], __saturatef(x))) << x;
            EXPECT_TRUE(same(costly[lane], gpuRuntime::computedWhere(
                                               x > 0.6f, x, -x, [](float v) { return v * 3.0f; })))
                << x;
        }
    }
}

TEST(DeviceMath, BitCastsKeepEveryBit) {
    for (const unsigned bits :
         {0x00000000u, 0x80000000u, 0x7F800000u, 0x7FC00001u, 0x00000001u, 0x3F800000u}) {
        EXPECT_EQ(__float_as_uint(__uint_as_float(bits)), bits);
        EXPECT_EQ(__float_as_int(__int_as_float(static_cast<int>(bits))), static_cast<int>(bits));
    }
    EXPECT_EQ(__uint_as_float(0x3F800000u), 1.0f);
}

TEST(DeviceMath, MinAndMaxOfEachType) {
    EXPECT_EQ(min(-3, 2), -3);
    EXPECT_EQ(max(-3, 2), 2);
    EXPECT_EQ(min(3u, 2u), 2u);
    EXPECT_EQ(max(-1.5f, nan), -1.5f);
    EXPECT_EQ(min(nan, 4.0f), 4.0f);
}

// Kernels fuse multiply-adds and flush denormals as a GPU does only in the GPU-numerics build;
// the ordinary build keeps the host's arithmetic.
TEST(DeviceMath, KernelsFuseAndFlushOnlyInTheGpuNumericsBuild) {
#if defined(MORVELANE_GPU_NUMERICS)
    constexpr bool gpuNumerics = true;
#else
    constexpr bool gpuNumerics = false;
#endif
    const float nearOne = 1.0f + 0x1p-12f;
    const float denormal = std::numeric_limits<float>::denorm_min() * 8.0f;
    DeviceBuffer<float> in(5);
    in.upload({nearOne, nearOne, -1.0f, denormal, 1.0f});
    DeviceBuffer<float> out(2);
    launchGpuArithmetic(in.get(), out.get());
    ASSERT_EQ(cudaDeviceSynchronize(), cudaSuccess);
    const std::vector<float> results = out.download();
    // (1 + 2^-12)^2 - 1 = 2^-11 + 2^-24: one rounding keeps 2^-24, two lose it.
    EXPECT_EQ(results[0], gpuNumerics ? 0x1p-11f + 0x1p-24f : 0x1p-11f);
    EXPECT_EQ(results[1], gpuNumerics ? 0.0f : denormal);
    // The host thread's own mode is left alone.
    volatile float hostDenormal = denormal;
    EXPECT_EQ(hostDenormal * 1.0f, denormal);
}

} // namespace
