/*
 * Tests the scalar curves in CudaColorHelpers.cuh: ACEScct decode and encode, the soft clip on
 * code values and the highlight expansion. ACEScct is compared with a double-precision reference
 * at published points, over dense sweeps and in round trips. All the curves are fed NaN and
 * infinities to see which branch each one takes.
 */
#include "CudaColorHelpers.cuh"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// ACEScct as S-2016-001 publishes it, in double precision.
constexpr double kRefLinearCut = 0.0078125;
// The linear cut 2⁻⁷ encodes on the log segment to (−7 + 9.72) / 17.52 ≈ 0.1552511, which is this
// code cut, so the two segments meet there.
constexpr double kRefCodeCut = 0.155251141552511;
constexpr double kRefToeSlope = 10.5402377416545;
constexpr double kRefToeOffset = 0.0729055341958355;

// Below the cut, inverts the linear toe. Above it, uses 2^(17.52c − 9.72) capped at 65504, the
// largest finite half float. For c = 0.5 the exponent is −0.96, giving about 0.51406.
double refAcescctToLin(double c) {
    if (c <= kRefCodeCut) {
        return (c - kRefToeOffset) / kRefToeSlope;
    }
    return std::min(std::exp2(17.52 * c - 9.72), 65504.0);
}

double refLinToAcescct(double l) {
    if (l <= kRefLinearCut) {
        return kRefToeSlope * l + kRefToeOffset;
    }
    return (std::log2(l) + 9.72) / 17.52;
}

// Holds a function pointer, so one suite covers both directions of the curve.
struct CurveCase {
    const char* name;
    float (*curve)(float);
    float input;
    double expected;
    double tolerance;
};

void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

class AcescctValues : public ::testing::TestWithParam<CurveCase> {};

TEST_P(AcescctValues, MatchThePublishedCurve) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.curve(c.input), c.expected, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Published, AcescctValues,
    ::testing::Values(CurveCase{"decode_at_the_cut", acescctToLin, 0.155251145f, 0.0078125, 1e-8},
                      CurveCase{"encode_at_the_cut", linToAcescct, 0.0078125f, 0.155251141552511,
                                2e-7},
                      CurveCase{"decode_caps_at_65504", acescctToLin, 1.5f, 65504.0, 0.0},
                      CurveCase{"decode_far_above_the_cap", acescctToLin, 40.0f, 65504.0, 0.0},
                      CurveCase{"encode_grey", linToAcescct, 0.18f, 0.4135884025, 1e-6},
                      CurveCase{"encode_zero", linToAcescct, 0.0f, 0.0729055342, 1e-8},
                      CurveCase{"decode_half", acescctToLin, 0.5f, 0.5140569133, 1e-6},
                      CurveCase{"decode_one", acescctToLin, 1.0f, 222.8609442, 2e-3},
                      CurveCase{"encode_negative", linToAcescct, -0.25f, -2.562154, 1e-5},
                      CurveCase{"decode_negative", acescctToLin, -1.0f, -0.1017913, 1e-6}));

TEST(Acescct, FollowsTheReferenceEverywhere) {
    for (double c = -1.0; c <= 2.0; c += 0.001) {
        const float code = static_cast<float>(c);
        // The reference is evaluated at the float input, so only the curve's own float arithmetic
        // is measured; the 1e-8 floor covers results near zero.
        const double expected = refAcescctToLin(code);
        EXPECT_NEAR(acescctToLin(code), expected, 2e-6 * std::fabs(expected) + 1e-8) << code;
    }
    // Steps by 0.0005 below 1 and then by 1% up to 60000, which keeps the whole sweep below the
    // 65504 cap.
    for (double l = -2.0; l <= 60000.0; l = l < 1.0 ? l + 0.0005 : l * 1.01) {
        const float linear = static_cast<float>(l);
        EXPECT_NEAR(linToAcescct(linear), refLinToAcescct(linear), 2e-6) << linear;
    }
}

TEST(Acescct, EncodeAndDecodeAreInverseToFloatPrecision) {
    // Stops at 1.46 because decode reaches the cap near c ≈ 1.468, and capped codes cannot round
    // trip.
    for (double c = -0.5; c <= 1.46; c += 0.0007) {
        const float code = static_cast<float>(c);
        EXPECT_NEAR(linToAcescct(acescctToLin(code)), code, 2e-6) << code;
    }
}

TEST(Acescct, NaNStaysNaNAndInfinitiesGoWhereTheBranchesTakeThem) {
    EXPECT_TRUE(std::isnan(acescctToLin(kNaN)));
    EXPECT_TRUE(std::isnan(linToAcescct(kNaN)));
    // +∞ takes the log branch and is capped, while −∞ stays on the linear toe.
    EXPECT_EQ(acescctToLin(kInf), 65504.0f);
    EXPECT_EQ(acescctToLin(-kInf), -kInf);
    EXPECT_EQ(linToAcescct(kInf), kInf);
    EXPECT_EQ(linToAcescct(-kInf), -kInf);
}

// The knee in float: 0.7522f - 0.7f, not 0.0522.
constexpr double kRefSoftClipRange = static_cast<double>(0.7522f - 0.7f);

TEST(SoftClipCct, PassesUpToTheKneeAndSaturatesAtItsCeiling) {
    EXPECT_EQ(softClipCct(0.7f), 0.7f);
    EXPECT_EQ(softClipCct(0.3f), 0.3f);
    EXPECT_EQ(softClipCct(-4.0f), -4.0f);
    EXPECT_FLOAT_EQ(softClipCct(5.0f), 0.7522f);
    EXPECT_FLOAT_EQ(softClipCct(kInf), 0.7522f);
    EXPECT_EQ(softClipCct(-kInf), -kInf);
    EXPECT_TRUE(std::isnan(softClipCct(kNaN)));
}

// The reference 0.7 + r·tanh((v − 0.7) / r) has slope 1 at the knee and tends to 0.7522. The loop
// also requires the output never to fall as the input rises.
TEST(SoftClipCct, FollowsTheTanhShoulderAndNeverPassesTheCeiling) {
    float previous = softClipCct(0.7f);
    for (double v = 0.7; v <= 4.0; v += 0.0005) {
        const float value = static_cast<float>(v);
        const double expected =
            0.7 + kRefSoftClipRange * std::tanh((value - 0.7) / kRefSoftClipRange);
        const float clipped = softClipCct(value);
        EXPECT_NEAR(clipped, expected, 2e-7) << value;
        EXPECT_LE(clipped, 0.7522f) << value;
        EXPECT_GE(clipped, previous) << value;
        previous = clipped;
    }
}

TEST(HighlightExpand, FollowsTheExponentialAboveAndBelowZero) {
    // With l = 1 and separation 2 the formula gives 2·(1 − e⁻¹) ≈ 1.2642411.
    EXPECT_NEAR(highlightExpand(1.0f, 2.0f), 1.2642411, 1e-6);
    for (float separation : {0.0f, 0.5f, 2.5f, 10.0f}) {
        EXPECT_NEAR(highlightExpand(0.0f, separation), 0.0, 1e-6 * separation + 1e-12);
        for (double l = -3.0; l <= 6.0; l += 0.01) {
            const float linear = static_cast<float>(l);
            // The −e⁻¹ term puts the curve through zero at l = 0 and makes it negative for every
            // negative input.
            const double expected = separation * (std::exp(linear - 1.0) - std::exp(-1.0));
            EXPECT_NEAR(highlightExpand(linear, separation), expected,
                        2e-6 * std::fabs(expected) + 1e-6 * separation)
                << linear << " with separation " << separation;
            if (separation > 0.0f && linear < -1e-3f) {
                EXPECT_LT(highlightExpand(linear, separation), 0.0f);
            }
        }
    }
}

} // namespace
