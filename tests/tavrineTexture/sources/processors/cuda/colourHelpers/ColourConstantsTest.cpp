/*
 * Checks the colour matrices and constants in CudaColorHelpers.cuh against values rebuilt in
 * double precision from chromaticities and white points. Small helpers widen each float table to a
 * double 3×3 array, multiply and invert matrices, and build a normalised primary matrix from four
 * xy pairs. Parameterised suites then compare each gamut's pair of tables, and the first rows of
 * chosen tables, with these rebuilt values. Bradford adaptations between whites, the AP0/AP1
 * conversions and two scalar constants are checked the same way.
 */
#include "CudaColorHelpers.cuh"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <ostream>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

// Widens each float to double, so every later comparison runs in double arithmetic and the
// tolerance measures only how far the float table is from the exact value.
Matrix fromTable(const float (&table)[3][3]) {
    Matrix m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            m[i][j] = table[i][j];
        }
    }
    return m;
}

Matrix multiply(const Matrix& a, const Matrix& b) {
    // The value-initialised Matrix starts at all zeros, which the += accumulation below relies on.
    Matrix m{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                m[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return m;
}

// Treats v as a column vector, so multiply(a, b) applied through this function runs b first and a
// second.
Vector transformed(const Matrix& m, const Vector& v) {
    Vector out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    }
    return out;
}

// Inverts by the adjugate over the determinant; the cyclic indices give each cofactor with its
// sign built in, and taking rows from j and columns from i transposes it. For i = j = 0 the rows
// are 1, 2 and the columns are 1, 2, giving m11·m22 − m12·m21.
Matrix inverse(const Matrix& m) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    Matrix r{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            r[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    }
    return r;
}

// Turns chromaticity xy into XYZ with Y = 1: X = x / y and Z = (1 − x − y) / y. For D65 (0.3127,
// 0.3290) this gives about (0.95046, 1, 1.08906).
Vector whiteXyz(double x, double y) {
    return {x / y, 1.0, (1.0 - x - y) / y};
}

// RGB to XYZ from the chromaticities of the primaries and the white (SMPTE RP 177).
Matrix normalisedPrimaryMatrix(const double (&xy)[4][2]) {
    // Each column is first the XYZ of one primary at Y = 1. Each column is then scaled by the
    // matching entry of P⁻¹·W, so RGB (1, 1, 1) maps exactly onto the white's XYZ and the Y row
    // sums to 1.
    Matrix primaries{};
    for (int c = 0; c < 3; ++c) {
        const Vector column = whiteXyz(xy[c][0], xy[c][1]);
        for (int i = 0; i < 3; ++i) {
            primaries[i][c] = column[i];
        }
    }
    const Vector scale = transformed(inverse(primaries), whiteXyz(xy[3][0], xy[3][1]));
    for (int i = 0; i < 3; ++i) {
        for (int c = 0; c < 3; ++c) {
            primaries[i][c] *= scale[c];
        }
    }
    return primaries;
}

void expectMatrixNear(const Matrix& actual, const Matrix& expected, double tolerance) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(actual[i][j], expected[i][j], tolerance) << "element " << i << "," << j;
        }
    }
}

// Target for the round trip fromXyz·toXyz checked below.
const Matrix kIdentity = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

// Pairs a gamut's two header tables with four xy pairs, in the order red, green, blue and white.
struct Gamut {
    const char* name;
    const float (*toXyz)[3][3];
    const float (*fromXyz)[3][3];
    double chromaticities[4][2];
};

// Prints only the name, so the test listings show the gamut rather than the struct's bytes.
void PrintTo(const Gamut& g, std::ostream* os) {
    *os << g.name;
}

class GamutMatrices : public ::testing::TestWithParam<Gamut> {};

// Each table holds the floats nearest the primary matrix derived from the published
// chromaticities, and its partner inverts it.
TEST_P(GamutMatrices, AreTheDerivedPrimaryMatrixAndItsInverse) {
    const Gamut& g = GetParam();
    const Matrix derived = normalisedPrimaryMatrix(g.chromaticities);
    // Tolerances widen from forward (1e-7) to inverse (2e-7) to the product (5e-7), because the
    // inverse entries are larger and the product sums nine rounded terms.
    expectMatrixNear(fromTable(*g.toXyz), derived, 1e-7);
    expectMatrixNear(fromTable(*g.fromXyz), inverse(derived), 2e-7);
    expectMatrixNear(multiply(fromTable(*g.fromXyz), fromTable(*g.toXyz)), kIdentity, 5e-7);
}

// White chromaticities shared by the gamut cases, the adaptation tests and the constant test.
constexpr double kD65[2] = {0.3127, 0.3290};
constexpr double kAces[2] = {0.32168, 0.33767};

// Several wide gamuts have a blue primary with negative y. whiteXyz only divides by y, so these
// still give finite columns. The Blackmagic case carries its own white digits in place of kD65.
INSTANTIATE_TEST_SUITE_P(
    Published, GamutMatrices,
    ::testing::Values(
        Gamut{"sRGB",
              &sRGB_2_XYZ_MAT,
              &XYZ_2_sRGB_MAT,
              {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {kD65[0], kD65[1]}}},
        Gamut{"AP1",
              &AP1_2_XYZ_MAT,
              &XYZ_2_AP1_MAT,
              {{0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}, {kAces[0], kAces[1]}}},
        Gamut{"ARRIWideGamut3",
              &ARRIWIDEGAMUT3_2_XYZ_MAT,
              &XYZ_2_ARRIWIDEGAMUT3_MAT,
              {{0.6840, 0.3130}, {0.2210, 0.8480}, {0.0861, -0.1020}, {kD65[0], kD65[1]}}},
        Gamut{"ARRIWideGamut4",
              &ARRIWIDEGAMUT4_2_XYZ_MAT,
              &XYZ_2_ARRIWIDEGAMUT4_MAT,
              {{0.7347, 0.2653}, {0.1424, 0.8576}, {0.0991, -0.0308}, {kD65[0], kD65[1]}}},
        Gamut{"REDWideGamutRGB",
              &REDWIDEGAMUT_2_XYZ_MAT,
              &XYZ_2_REDWIDEGAMUT_MAT,
              {{0.780308, 0.304253},
               {0.121595, 1.493994},
               {0.095612, -0.084589},
               {kD65[0], kD65[1]}}},
        Gamut{"SGamut3Cine",
              &SGAMUT3CINE_2_XYZ_MAT,
              &XYZ_2_SGAMUT3CINE_MAT,
              {{0.766, 0.275}, {0.225, 0.800}, {0.089, -0.087}, {kD65[0], kD65[1]}}},
        Gamut{"VGamut",
              &VGAMUT_2_XYZ_MAT,
              &XYZ_2_VGAMUT_MAT,
              {{0.730, 0.280}, {0.165, 0.840}, {0.100, -0.030}, {kD65[0], kD65[1]}}},
        Gamut{"BlackmagicWideGamut",
              &BMWIDEGAMUT_2_XYZ_MAT,
              &XYZ_2_BMWIDEGAMUT_MAT,
              {{0.7177215, 0.3171181},
               {0.2280410, 0.8615690},
               {0.1005841, -0.0820452},
               {0.3127170, 0.3290312}}}));

// A tolerance of 0.0 demands that the table entry equal the float nearest the expected value.
struct FirstRow {
    const char* name;
    const float (*table)[3][3];
    double expected[3];
    double tolerance;
};

void PrintTo(const FirstRow& r, std::ostream* os) {
    *os << r.name;
}

class MatrixCheckValues : public ::testing::TestWithParam<FirstRow> {};

// Nine significant digits name one float each: the check values must be met exactly.
TEST_P(MatrixCheckValues, FirstRowsAreThePublishedFloats) {
    const FirstRow& row = GetParam();
    for (int j = 0; j < 3; ++j) {
        // The expected value is rounded to float before comparing, so a zero tolerance checks for
        // the nearest float and not for the nine-digit decimal.
        EXPECT_NEAR((*row.table)[0][j], static_cast<float>(row.expected[j]), row.tolerance)
            << "element " << j;
    }
}

// The daylight adaptation is derived from its whites as given to nine digits; those digits
// leave its first row within 2e-8 of the check values.
INSTANTIATE_TEST_SUITE_P(
    Checks, MatrixCheckValues,
    ::testing::Values(
        FirstRow{"sRGB_2_XYZ", &sRGB_2_XYZ_MAT, {0.412390798, 0.357584327, 0.180480793}, 0.0},
        FirstRow{"AP1_2_XYZ", &AP1_2_XYZ_MAT, {0.662454188, 0.134004205, 0.156187683}, 0.0},
        FirstRow{"XYZ_2_AP0", &XYZ_2_AP0_MAT, {1.04981101, 0.0, -9.74845389e-05}, 0.0},
        FirstRow{"ARRIWIDEGAMUT3_2_XYZ",
                 &ARRIWIDEGAMUT3_2_XYZ_MAT,
                 {0.638007641, 0.214703858, 0.09774445},
                 0.0},
        FirstRow{"BMWIDEGAMUT_2_XYZ",
                 &BMWIDEGAMUT_2_XYZ_MAT,
                 {0.606530368, 0.220408097, 0.123479001},
                 0.0},
        FirstRow{
            "D65_2_ACESD60", &D65_2_ACESD60_CAT, {1.01303494, 0.00610525766, -0.0149709433}, 0.0},
        FirstRow{"D65CIE_2_ACESD60",
                 &D65CIE_2_ACESD60_CAT,
                 {1.01314354, 0.00618065847, -0.0148674091},
                 2e-8},
        FirstRow{"XYZ_2_LMS", &XYZ_2_LMS_MAT, {0.8951, 0.2664, -0.1614}, 0.0}));

// Moves both whites into cone space with XYZ_2_LMS_MAT and scales each cone by target over source.
// The result then returns to XYZ, giving cone⁻¹·gain·cone, which maps sourceWhite onto targetWhite
// in exact arithmetic.
Matrix bradford(const Vector& sourceWhite, const Vector& targetWhite) {
    const Matrix cone = fromTable(XYZ_2_LMS_MAT);
    const Vector source = transformed(cone, sourceWhite);
    const Vector target = transformed(cone, targetWhite);
    Matrix gain{};
    for (int i = 0; i < 3; ++i) {
        gain[i][i] = target[i] / source[i];
    }
    return multiply(inverse(cone), multiply(gain, cone));
}

TEST(Adaptation, MatricesAreTheBradfordAdaptationsBetweenTheirWhites) {
    const Vector d65 = whiteXyz(kD65[0], kD65[1]);
    const Vector aces = whiteXyz(kAces[0], kAces[1]);
    // A second daylight white given to nine digits, distinct from kD65; the CIE-named tables are
    // built from it.
    const Vector daylight = whiteXyz(0.312720269, 0.329125285);
    // bradford inverts the cone table itself, so LMS_2_XYZ_MAT is checked separately as that
    // inverse.
    expectMatrixNear(fromTable(LMS_2_XYZ_MAT), inverse(fromTable(XYZ_2_LMS_MAT)), 1e-7);
    expectMatrixNear(fromTable(D65_2_ACESD60_CAT), bradford(d65, aces), 1e-7);
    expectMatrixNear(fromTable(ACESD60_2_D65_CAT), bradford(aces, d65), 1e-7);
    expectMatrixNear(fromTable(D65CIE_2_ACESD60_CAT), bradford(daylight, aces), 1e-7);
    expectMatrixNear(fromTable(ACESD60_2_D65CIE_CAT), bradford(aces, daylight), 1e-7);
}

// Applies the float tables themselves to the whites, so this bounds the error a caller actually
// gets and not the error of the derivation.
TEST(Adaptation, TakesEachWhiteOntoTheOther) {
    const Vector d65 = whiteXyz(kD65[0], kD65[1]);
    const Vector aces = whiteXyz(kAces[0], kAces[1]);
    const Vector toAces = transformed(fromTable(D65_2_ACESD60_CAT), d65);
    const Vector toD65 = transformed(fromTable(ACESD60_2_D65_CAT), aces);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(toAces[i], aces[i], 5e-7);
        EXPECT_NEAR(toD65[i], d65[i], 5e-7);
    }
}

TEST(Ap0, MatricesMatchTheAp0PrimariesAndTheAp1Conversion) {
    // AP0 puts green at y = 1 and blue at negative y. Each y is non-zero, so whiteXyz stays
    // finite.
    const double ap0[4][2] = {
        {0.7347, 0.2653}, {0.0, 1.0}, {0.0001, -0.0770}, {kAces[0], kAces[1]}};
    const double ap1[4][2] = {{0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}, {kAces[0], kAces[1]}};
    const Matrix ap0ToXyz = normalisedPrimaryMatrix(ap0);
    const Matrix ap1ToXyz = normalisedPrimaryMatrix(ap1);
    expectMatrixNear(fromTable(XYZ_2_AP0_MAT), inverse(ap0ToXyz), 1e-7);
    // AP0 and AP1 share the ACES white, so their conversion is a plain product through XYZ with no
    // adaptation; the right-hand matrix runs first.
    expectMatrixNear(fromTable(AP0_2_AP1_MAT), multiply(inverse(ap1ToXyz), ap0ToXyz), 2e-7);
    expectMatrixNear(fromTable(AP1_2_AP0_MAT), multiply(inverse(ap0ToXyz), ap1ToXyz), 2e-7);
}

TEST(Constants, AcesWhiteAndD65Mired) {
    const Vector aces = whiteXyz(kAces[0], kAces[1]);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(ACESD60_XYZ[i], static_cast<float>(aces[i]));
    }
    // D65_MD is checked as the mired value of 6500 K, 10⁶ / 6500 ≈ 153.85.
    EXPECT_FLOAT_EQ(D65_MD, 1e6f / 6500.0f);
}

} // namespace
