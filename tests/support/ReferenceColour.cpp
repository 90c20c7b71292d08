/*
 * Double-precision reference colour conversions for tests. Per-code camera curves decode code
 * values to scene-linear and encode them back, a 3x3 matrix per code maps linear camera RGB to
 * linear AP1, and the ACEScct curves and a gamut compression act on AP1. referenceCameraToAcescct
 * chains decode, matrix, optional compression and the ACEScct encode. referenceAcescctToCamera
 * runs the reverse with the inverted matrix and does not undo any compression. Codes outside 1 to
 * 7 give pass-through curves and the identity matrix.
 */
#include "ReferenceColour.h"

#include <cmath>

Rgb rgbAt(const HostImage& image, int x, int y) {
    // Only channels 0, 1 and 2 are read.
    return {image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2)};
}

Rgb matrixTimes(const Matrix3& m, const Rgb& v) {
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        // Row i of m is dotted with v, so the matrix acts on column vectors.
        out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
    }
    return out;
}

Matrix3 inverse(const Matrix3& m) {
    const double a = m[0][0], b = m[0][1], c = m[0][2];
    const double d = m[1][0], e = m[1][1], f = m[1][2];
    const double g = m[2][0], h = m[2][1], i = m[2][2];
    // Cofactor expansion along the first row, then the adjugate divided by det, with no guard; a
    // singular matrix yields infinities or NaN, and the identity returns itself with det 1.
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    return Matrix3{Rgb{(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det},
                   Rgb{(f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det},
                   Rgb{(d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det}};
}

// ACEScct, S-2016-001.
double referenceLinToAcescct(double l) {
    // Below the breakpoint the curve is a straight line, so 0 maps to 0.0729055; 1.0 takes the log
    // branch and gives 9.72 / 17.52 ≈ 0.5548.
    if (l <= 0.0078125) {
        return 10.5402377416545 * l + 0.0729055341958355;
    }
    return (std::log2(l) + 9.72) / 17.52;
}

double referenceAcescctToLin(double c) {
    // This threshold equals the log branch at the forward breakpoint, (log2(0.0078125) + 9.72) /
    // 17.52, so both directions switch at the same point; outputs are capped at 65504.
    if (c <= 0.155251141552511) {
        return (c - 0.0729055341958355) / 10.5402377416545;
    }
    return std::fmin(std::exp2(17.52 * c - 9.72), 65504.0);
}

namespace {

// ARRI LogC4.
const double kLogC4A = (std::exp2(18.0) - 16.0) / 117.45;
// kLogC4S and kLogC4T describe the straight segment used for negative code values in decode and
// for values below kLogC4T in encode; they are derived from A, B and C in declaration order.
const double kLogC4B = (1023.0 - 95.0) / 1023.0;
const double kLogC4C = 95.0 / 1023.0;
const double kLogC4S =
    7.0 * std::log(2.0) * std::exp2(7.0 - 14.0 * kLogC4C / kLogC4B) / (kLogC4A * kLogC4B);
const double kLogC4T = (std::exp2(6.0 - 14.0 * kLogC4C / kLogC4B) - 64.0) / kLogC4A;

// Blackmagic Film Generation 5.
const double kBmdA = 0.08692876065491224;
const double kBmdB = 0.005494072432257808;
const double kBmdC = 0.5300133392291939;
const double kBmdD = 8.283605932402494;
const double kBmdE = 0.09246575342465753;

} // namespace

double referenceDecode(int code, double c) {
    // Each code pairs a linear toe with a logarithmic or exponential part; here the branch test is
    // on the code value, in referenceEncode it is on the linear value, and any other code returns
    // c unchanged.
    switch (code) {
    case 1: // DaVinci Intermediate
        return c <= 0.02740668 ? c / 10.44426855 : std::exp2(c / 0.07329248 - 7.0) - 0.0075;
    case 2: // ARRI LogC3, EI 800
        // The threshold is the toe line evaluated at the linear breakpoint 0.010591 that
        // referenceEncode uses, so decode and encode change branch at the same point; cases 5 and
        // 7 are built the same way.
        return c <= 5.367655 * 0.010591 + 0.092809
                   ? (c - 0.092809) / 5.367655
                   : (std::pow(10.0, (c - 0.385537) / 0.247190) - 0.052272) / 5.555556;
    case 3: // ARRI LogC4
        return c < 0.0 ? c * kLogC4S + kLogC4T
                       : (std::exp2(14.0 * (c - kLogC4C) / kLogC4B + 6.0) - 64.0) / kLogC4A;
    case 4: // RED Log3G10
        return c < 0.0 ? c / 15.1927 - 0.01
                       : (std::pow(10.0, c / 0.224282) - 1.0) / 155.975327 - 0.01;
    case 5: // Sony S-Log3
        return c >= 171.2102946929 / 1023.0
                   ? std::pow(10.0, (1023.0 * c - 420.0) / 261.5) * 0.19 - 0.01
                   : (1023.0 * c - 95.0) * 0.01125 / (171.2102946929 - 95.0);
    case 6: // Panasonic V-Log
        return c < 0.181 ? (c - 0.125) / 5.6 : std::pow(10.0, (c - 0.598206) / 0.241514) - 0.00873;
    case 7: // Blackmagic Film Generation 5
        return c < kBmdD * 0.005 + kBmdE ? (c - kBmdE) / kBmdD
                                         : std::exp((c - kBmdC) / kBmdA) - kBmdB;
    default:
        return c;
    }
}

double referenceEncode(int code, double l) {
    switch (code) {
    case 1:
        // Case 1 switches at l = 0.00262409, whose toe value 0.00262409 × 10.44426855 ≈ 0.02740668
        // is the decode threshold.
        return l <= 0.00262409 ? l * 10.44426855 : 0.07329248 * (std::log2(l + 0.0075) + 7.0);
    case 2:
        return l > 0.010591 ? 0.247190 * std::log10(5.555556 * l + 0.052272) + 0.385537
                            : 5.367655 * l + 0.092809;
    case 3:
        return l >= kLogC4T ? ((std::log2(kLogC4A * l + 64.0) - 6.0) / 14.0) * kLogC4B + kLogC4C
                            : (l - kLogC4T) / kLogC4S;
    case 4:
        // Case 4 shifts l by 0.01 in both branches, so l = -0.01 encodes to exactly 0 through the
        // log branch.
        return l + 0.01 < 0.0 ? (l + 0.01) * 15.1927
                              : 0.224282 * std::log10((l + 0.01) * 155.975327 + 1.0);
    case 5:
        return l >= 0.01125 ? (420.0 + 261.5 * std::log10((l + 0.01) / 0.19)) / 1023.0
                            : (l * (171.2102946929 - 95.0) / 0.01125 + 95.0) / 1023.0;
    case 6:
        return l < 0.01 ? 5.6 * l + 0.125 : 0.241514 * std::log10(l + 0.00873) + 0.598206;
    case 7:
        return l < 0.005 ? kBmdD * l + kBmdE : kBmdA * std::log(l + kBmdB) + kBmdC;
    default:
        return l;
    }
}

// Camera RGB to AP1 with Bradford adaptation, computed in exact arithmetic from the published
// chromaticities (Blackmagic Wide Gamut adapted from D65 0.3127, 0.3290 rather than its own
// white).
Matrix3 referenceCameraToAp1(int code) {
    // Any other code gives the identity, which matches the pass-through curves of referenceDecode
    // and referenceEncode.
    switch (code) {
    case 1: // DaVinci Wide Gamut
        return {Rgb{1.1009153806, 0.0049040236, -0.1058194042},
                Rgb{-0.0231810217, 1.3045763156, -0.2813952938},
                Rgb{-0.0850871489, -0.1277639230, 1.2128510719}};
    case 2: // ARRI Wide Gamut 3
        return {Rgb{0.9667385498, 0.1129700433, -0.0797085931},
                Rgb{0.0485865174, 1.1822106347, -0.2307971521},
                Rgb{0.0072589736, -0.0622510340, 1.0549920604}};
    case 3: // ARRI Wide Gamut 4
        return {Rgb{1.0902270412, -0.0309184179, -0.0593086233},
                Rgb{-0.0557798624, 1.1712899182, -0.1155100558},
                Rgb{0.0054376795, -0.0016192584, 0.9961815790}};
    case 4: // REDWideGamutRGB
        return {Rgb{1.1498375776, -0.0679691715, -0.0818684061},
                Rgb{-0.0254893213, 1.3045547604, -0.2790654391},
                Rgb{-0.0672031182, -0.3197369488, 1.3869400671}};
    case 5: // Sony S-Gamut3.Cine
        return {Rgb{0.9347617186, 0.1409836492, -0.0757453677},
                Rgb{-0.0499796731, 1.2587857410, -0.2088060679},
                Rgb{-0.0246706035, -0.0261858645, 1.0508564679}};
    case 6: // Panasonic V-Gamut
        return {Rgb{1.0486631369, 0.0095532074, -0.0582163443},
                Rgb{-0.0293917377, 1.1458055772, -0.1164138395},
                Rgb{-0.0033174871, -0.0056078087, 1.0089252958}};
    case 7: // Blackmagic Wide Gamut Generation 5
        return {Rgb{0.9298101235, 0.1243673690, -0.0541810378},
                Rgb{0.0302573674, 1.1924059532, -0.2226422609},
                Rgb{-0.0223951916, -0.0801172109, 1.1022838653}};
    default:
        return {Rgb{1.0, 0.0, 0.0}, Rgb{0.0, 1.0, 0.0}, Rgb{0.0, 0.0, 1.0}};
    }
}

Rgb referenceCameraToLinearAp1(int code, const Rgb& c) {
    // Each channel is decoded before the matrix, since the matrix applies to linear light, not
    // code values.
    const Rgb linear{referenceDecode(code, c[0]), referenceDecode(code, c[1]),
                     referenceDecode(code, c[2])};
    return matrixTimes(referenceCameraToAp1(code), linear);
}

Rgb referenceCameraToAcescct(int code, const Rgb& c, bool gamutCompression) {
    Rgb ap1 = referenceCameraToLinearAp1(code, c);
    // Compression runs between the matrix and the ACEScct encode, on linear values.
    if (gamutCompression) {
        ap1 = referenceGamutCompress(ap1);
    }
    return Rgb{referenceLinToAcescct(ap1[0]), referenceLinToAcescct(ap1[1]),
               referenceLinToAcescct(ap1[2])};
}

Rgb referenceAcescctToCamera(int code, const Rgb& c) {
    const Rgb ap1{referenceAcescctToLin(c[0]), referenceAcescctToLin(c[1]),
                  referenceAcescctToLin(c[2])};
    // The inverse is recomputed on every call, and compression is not undone, so a round trip only
    // holds for colours the compression leaves alone.
    const Rgb camera = matrixTimes(inverse(referenceCameraToAp1(code)), ap1);
    return Rgb{referenceEncode(code, camera[0]), referenceEncode(code, camera[1]),
               referenceEncode(code, camera[2])};
}

Rgb referenceGamutCompress(const Rgb& c) {
    // Per-channel limit and threshold; the power 1.2 sets how sharply the curve bends.
    const double limits[3] = {1.147, 1.264, 1.312};
    const double thresholds[3] = {0.815, 0.803, 0.880};
    const double power = 1.2;
    const double achromatic = std::fmax(c[0], std::fmax(c[1], c[2]));
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        // d is each channel's distance from the largest channel, scaled by its magnitude: for (1,
        // 0.5, 0.1) the distances are 0, 0.5 and 0.9, and only blue's 0.9 reaches its threshold
        // 0.880 and is compressed.
        double d = achromatic == 0.0 ? 0.0 : (achromatic - c[i]) / std::fabs(achromatic);
        const double l = limits[i];
        const double t = thresholds[i];
        if (d >= t) {
            // s is chosen so that a distance equal to the limit l maps to exactly 1, which puts
            // colours at the limit on the gamut boundary.
            const double s =
                (l - t) / std::pow(std::pow((1.0 - t) / (l - t), -power) - 1.0, 1.0 / power);
            const double x = (d - t) / s;
            d = t + s * x / std::pow(1.0 + std::pow(x, power), 1.0 / power);
        }
        // With d unchanged this gives back c[i] up to rounding, since it reverses the scaling of
        // the distance.
        out[i] = achromatic - std::fabs(achromatic) * d;
    }
    return out;
}
