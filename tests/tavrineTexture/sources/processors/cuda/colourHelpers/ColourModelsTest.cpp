/*
 * Tests the colour-model helpers in CudaColorHelpers.cuh: HSP to RGB, Rec.709 luma, CIE L*a*b*
 * forward and inverse, and tetrahedral interpolation. Each result is widened to double and checked
 * against a quantity rebuilt here: HSP brightness, min/max ratio and hexagonal hue; L*a*b*
 * relative to the ACES white; and a sorted-channel form of the tetrahedra. Fixed cases cover edges
 * such as grey, black, white and ties between channels.
 */
#include "CudaColorHelpers.cuh"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

using Triple = std::array<double, 3>;

// Widens a float3 so reference arithmetic runs in double.
Triple triple(float3 v) {
    return {v.x, v.y, v.z};
}

void expectTripleNear(float3 actual, const Triple& expected, double tolerance) {
    EXPECT_NEAR(actual.x, expected[0], tolerance);
    EXPECT_NEAR(actual.y, expected[1], tolerance);
    EXPECT_NEAR(actual.z, expected[2], tolerance);
}

// HSP brightness, the square root of the weighted squares; hspToRgb is checked against these same
// weights.
double perceivedBrightness(const Triple& rgb) {
    return std::sqrt(0.299 * rgb[0] * rgb[0] + 0.587 * rgb[1] * rgb[1] + 0.114 * rgb[2] * rgb[2]);
}

// The hexagonal (HSV) hue in turns, the hue that HSP shares with HSV.
double hexagonalHue(const Triple& rgb) {
    // The largest channel picks the sextant and the signed difference of the other two gives the
    // position in it. Negative results wrap by adding 6. Callers avoid grey inputs, where range is
    // zero.
    const double largest = std::max({rgb[0], rgb[1], rgb[2]});
    const double smallest = std::min({rgb[0], rgb[1], rgb[2]});
    const double range = largest - smallest;
    double sextants;
    if (largest == rgb[0]) {
        sextants = (rgb[1] - rgb[2]) / range;
    } else if (largest == rgb[1]) {
        sextants = 2.0 + (rgb[2] - rgb[0]) / range;
    } else {
        sextants = 4.0 + (rgb[0] - rgb[1]) / range;
    }
    return (sextants < 0.0 ? sextants + 6.0 : sextants) / 6.0;
}

// Distance between two hues on the circle of turns.
double hueDistance(double a, double b) {
    // Wraps around the circle: hues 0.98 and 0.01 differ by 0.97 but lie 0.03 apart. Both hues are
    // taken to lie in [0, 1).
    const double d = std::fabs(a - b);
    return std::min(d, 1.0 - d);
}

TEST(HspToRgb, FullSaturationAtHueZeroIsPureRed) {
    for (float p : {0.0f, 0.25f, 1.0f, 3.0f}) {
        // Only red is non-zero, so p = √0.299·r gives r = p / √0.299. The tolerance scales with p,
        // so p = 0 demands exact zero.
        expectTripleNear(hspToRgb(0.0f, 1.0f, p), {p / std::sqrt(0.299), 0.0, 0.0}, 2e-6 * p);
    }
}

TEST(HspToRgb, ZeroSaturationIsGreyAtTheBrightnessForAnyHue) {
    // The hues include values outside [0, 1], which must not matter when saturation is zero.
    for (float h : {-0.5f, 0.0f, 0.2f, 0.5f, 0.9f, 1.0f, 1.7f}) {
        expectTripleNear(hspToRgb(h, 0.0f, 0.6f), {0.6, 0.6, 0.6}, 2e-6);
    }
}

// Every colour inside the model: its perceived brightness is p, its min/max ratio 1 - s, and its
// hexagonal hue h.
TEST(HspToRgb, ReproducesHueSaturationAndBrightness) {
    // 97 is prime, so apart from 0 no sampled hue lands on a sextant boundary k/6.
    for (double h = 0.0; h < 1.0; h += 1.0 / 97.0) {
        for (double s : {0.05, 0.3, 0.75, 0.999}) {
            for (double p : {0.1, 0.5, 1.0}) {
                const Triple rgb = triple(
                    hspToRgb(static_cast<float>(h), static_cast<float>(s), static_cast<float>(p)));
                const double largest = std::max({rgb[0], rgb[1], rgb[2]});
                const double smallest = std::min({rgb[0], rgb[1], rgb[2]});
                EXPECT_NEAR(perceivedBrightness(rgb), p, 1e-5 * p) << h << " " << s << " " << p;
                // min/max = 1 − s is the saturation rule being checked.
                EXPECT_NEAR(smallest / largest, 1.0 - s, 1e-5) << h << " " << s << " " << p;
                EXPECT_LT(hueDistance(hexagonalHue(rgb), h), 1e-5) << h << " " << s << " " << p;
            }
        }
    }
}

// Saturation 1 (no smallest channel) takes the second formula of each sextant.
TEST(HspToRgb, FullSaturationKeepsBrightnessAndHue) {
    // 61 is prime, so apart from 0 no sample sits on a sextant boundary.
    for (double h = 0.0; h < 1.0; h += 1.0 / 61.0) {
        const Triple rgb = triple(hspToRgb(static_cast<float>(h), 1.0f, 0.8f));
        EXPECT_NEAR(std::min({rgb[0], rgb[1], rgb[2]}), 0.0, 1e-7) << h;
        EXPECT_NEAR(perceivedBrightness(rgb), 0.8, 1e-5) << h;
        // Skips black, whose hue is undefined.
        if (std::max({rgb[0], rgb[1], rgb[2]}) > 0.0) {
            EXPECT_LT(hueDistance(hexagonalHue(rgb), h), 1e-5) << h;
        }
    }
}

TEST(LumaRec709, WeighsTheChannelsByTheirRec709Coefficients) {
    // The Rec.709 weights sum to 1, so white maps to 1.
    EXPECT_FLOAT_EQ(lumaRec709(make_float3(1.0f, 1.0f, 1.0f)), 1.0f);
    const float3 cases[] = {make_float3(1.0f, 0.0f, 0.0f), make_float3(0.0f, 1.0f, 0.0f),
                            make_float3(0.0f, 0.0f, 1.0f), make_float3(-2.0f, 0.5f, 7.0f),
                            make_float3(1e6f, -3.0f, 0.25f)};
    for (const float3& c : cases) {
        const double expected = 0.2126 * c.x + 0.7152 * c.y + 0.0722 * c.z;
        // The tolerance grows with the sizes of the channels; the 10⁶ case allows an error of
        // about 1.
        EXPECT_NEAR(lumaRec709(c), expected,
                    1e-6 * (1.0 + std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z)));
    }
    EXPECT_TRUE(
        std::isnan(lumaRec709(make_float3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f))));
}

// CIE 1976 L*a*b* relative to the ACES white, in double precision.
const Triple kAcesWhite = {0.32168 / 0.33767, 1.0, (1.0 - 0.32168 - 0.33767) / 0.33767};
constexpr double kEpsilon = 0.008856;
constexpr double kKappa = 903.3;

// Cube root above ε and a linear segment below. The two agree at ε: both give about 0.2069.
double refLabF(double t) {
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0) / 116.0;
}

Triple refLab(const Triple& xyz) {
    const double fx = refLabF(xyz[0] / kAcesWhite[0]);
    const double fy = refLabF(xyz[1] / kAcesWhite[1]);
    const double fz = refLabF(xyz[2] / kAcesWhite[2]);
    // Y equal to the white's Y gives fy = 1 and L = 100. Equal ratios in all three channels give a
    // = b = 0.
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

TEST(CieLab, TheWhiteIsLightness100AndBlackIsZero) {
    expectTripleNear(cieLabFwd(make_float3(ACESD60_XYZ[0], ACESD60_XYZ[1], ACESD60_XYZ[2])),
                     {100.0, 0.0, 0.0}, 2e-5);
    expectTripleNear(cieLabInv(make_float3(100.0f, 0.0f, 0.0f)), kAcesWhite, 1e-6);
    // Black falls on the linear segment, where f(0) = 16/116, so L = 116·16/116 − 16 = 0.
    expectTripleNear(cieLabFwd(make_float3(0.0f, 0.0f, 0.0f)), {0.0, 0.0, 0.0}, 2e-6);
    expectTripleNear(cieLabInv(make_float3(0.0f, 0.0f, 0.0f)), {0.0, 0.0, 0.0}, 1e-9);
}

// Dark colours on the linear segment, bright ones above the white, and negative components.
TEST(CieLab, ForwardFollowsTheReferenceAndInverseUndoesIt) {
    // 0.0075 and 0.009 straddle ε, 1.3 and 4.0 lie above the white, and −0.05 tests negative
    // components.
    const double components[] = {-0.05, 0.0, 0.001, 0.0075, 0.009, 0.05, 0.18, 0.5, 0.95, 1.3, 4.0};
    for (double x : components) {
        for (double y : components) {
            for (double z : components) {
                const float3 xyz = make_float3(static_cast<float>(x), static_cast<float>(y),
                                               static_cast<float>(z));
                const Triple expected = refLab(triple(xyz));
                expectTripleNear(cieLabFwd(xyz), expected,
                                 2e-4 + 2e-6 * (std::fabs(expected[1]) + std::fabs(expected[2])));
                const Triple back = triple(cieLabInv(cieLabFwd(xyz)));
                for (int c = 0; c < 3; ++c) {
                    const double original = c == 0 ? xyz.x : (c == 1 ? xyz.y : xyz.z);
                    EXPECT_NEAR(back[c], original, 2e-5 + 2e-5 * std::fabs(original))
                        << x << " " << y << " " << z << " channel " << c;
                }
            }
        }
    }
}

// Output colours at the six cube corners other than black and white. The reference adds the
// minimum channel as white (1, 1, 1), and black maps to zero.
struct Vertices {
    float3 red, green, blue, cyan, magenta, yellow;
};

const Vertices kPureVertices = {make_float3(1, 0, 0), make_float3(0, 1, 0), make_float3(0, 0, 1),
                                make_float3(0, 1, 1), make_float3(1, 0, 1), make_float3(1, 1, 0)};

float3 interpolate(const float3& rgb, const Vertices& v) {
    return tetrahedralInterp(rgb, v.red, v.green, v.blue, v.cyan, v.magenta, v.yellow);
}

// The same tetrahedra written from the sorted channels: (max - mid) times the primary of the
// largest channel, (mid - min) times the secondary of the two largest, min times white.
Triple refTetrahedral(const Triple& rgb, const Vertices& v) {
    // Sorts channel indices by falling value. stable_sort keeps R, G, B order on ties, so (0.5,
    // 0.5, 0.2) picks red as largest and green as second.
    int sorted[3] = {0, 1, 2};
    std::stable_sort(sorted, sorted + 3, [&](int a, int b) { return rgb[a] > rgb[b]; });
    const float3 primaries[3] = {v.red, v.green, v.blue};
    const int largest = sorted[0];
    const int second = sorted[1];
    // The sum of the two largest indices names their secondary: 0 + 1 gives yellow, 0 + 2 magenta
    // and 1 + 2 cyan.
    const float3 secondary = (largest + second == 1)   ? v.yellow
                             : (largest + second == 2) ? v.magenta
                                                       : v.cyan;
    // For (0.4, 0.6, 0.1): a = 0.2 times green, b = 0.3 times yellow, and c = 0.1 added as white.
    // With pure vertices this gives back (0.4, 0.6, 0.1).
    const double a = rgb[sorted[0]] - rgb[sorted[1]];
    const double b = rgb[sorted[1]] - rgb[sorted[2]];
    const double c = rgb[sorted[2]];
    const Triple primary = triple(primaries[largest]);
    const Triple mixed = triple(secondary);
    return {a * primary[0] + b * mixed[0] + c, a * primary[1] + b * mixed[1] + c,
            a * primary[2] + b * mixed[2] + c};
}

struct TetraCase {
    float3 rgb;
};

void PrintTo(const TetraCase& c, std::ostream* os) {
    *os << "(" << c.rgb.x << ", " << c.rgb.y << ", " << c.rgb.z << ")";
}

class TetrahedralIdentity : public ::testing::TestWithParam<TetraCase> {};

// With the six pure colours as vertices the cube maps onto itself, in every tetrahedron and on
// every tie between channels.
TEST_P(TetrahedralIdentity, ReturnsItsInput) {
    const float3 rgb = GetParam().rgb;
    expectTripleNear(interpolate(rgb, kPureVertices), triple(rgb), 1e-7);
}

// Covers each of the six channel orderings, the three two-way ties, the three-way tie, black and
// white.
INSTANTIATE_TEST_SUITE_P(
    Cube, TetrahedralIdentity,
    ::testing::Values(
        TetraCase{make_float3(0.4f, 0.6f, 0.1f)}, TetraCase{make_float3(0.2f, 0.5f, 0.3f)},
        TetraCase{make_float3(0.7f, 0.1f, 0.4f)}, TetraCase{make_float3(0.7f, 0.4f, 0.1f)},
        TetraCase{make_float3(0.3f, 0.1f, 0.6f)}, TetraCase{make_float3(0.1f, 0.3f, 0.8f)},
        TetraCase{make_float3(0.5f, 0.5f, 0.2f)}, TetraCase{make_float3(0.2f, 0.5f, 0.5f)},
        TetraCase{make_float3(0.5f, 0.2f, 0.5f)}, TetraCase{make_float3(0.3f, 0.3f, 0.3f)},
        TetraCase{make_float3(0.0f, 0.0f, 0.0f)}, TetraCase{make_float3(1.0f, 1.0f, 1.0f)}));

TEST(TetrahedralInterp, MatchesTheSortedChannelFormWithAnyVertices) {
    // The vertices are neither pure nor inside the unit cube, and the input values go beyond [0,
    // 1]. The check therefore also covers extrapolation.
    const Vertices vertices = {make_float3(0.9f, 0.1f, -0.05f), make_float3(0.2f, 0.8f, 0.1f),
                               make_float3(0.0f, 0.15f, 1.2f),  make_float3(0.1f, 0.9f, 0.95f),
                               make_float3(0.85f, 0.05f, 0.9f), make_float3(1.1f, 0.95f, 0.0f)};
    const float values[] = {-0.3f, 0.0f, 0.1f, 0.35f, 0.5f, 0.8f, 1.0f, 1.6f};
    for (float r : values) {
        for (float g : values) {
            for (float b : values) {
                const float3 rgb = make_float3(r, g, b);
                expectTripleNear(interpolate(rgb, vertices), refTetrahedral(triple(rgb), vertices),
                                 1e-6);
            }
        }
    }
}

} // namespace
