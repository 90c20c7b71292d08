/*
 * Double-precision reference formulas for the diffusion stage's tests. It provides a separable
 * Gaussian blur that clamps taps at the edges, and the seven-level cascade of blur, running mix
 * and brightest mix. It also provides the enhancement chain applied to the added light: soft clip,
 * highlight expansion, spherical saturation and a daylight white adaptation built from Bradford
 * scaling. referenceEnhance composes the per-channel helpers and matrices, and
 * referenceDaylightAdaptation builds on referenceDaylightXY and referenceBradford. No state is
 * shared; each function computes from its arguments.
 */
#include "DiffusionReference.h"

#include "GaussianReference.h"

#include <algorithm>
#include <cmath>

namespace {

// One pass along x (horizontal) or y. Taps past an edge read the edge pixel, so each edge pixel
// takes the whole tail beyond it; summing the tails makes the cost independent of the radius.
LinearFrame gaussianPass(const LinearFrame& frame, const std::vector<double>& weights,
                         bool horizontal) {
    // weights holds one side of the kernel, taps 0 to radius; weights[|k|] serves both signs of k.
    const int radius = static_cast<int>(weights.size()) - 1;
    // upTo[k + radius + 1] = the sum of the weights of the taps -radius ... k.
    std::vector<double> upTo(2 * static_cast<std::size_t>(radius) + 2, 0.0);
    // A running sum. For radius 1 with weights {w0, w1}, upTo is {0, w1, w1 + w0, 2 w1 + w0}.
    for (int k = -radius; k <= radius; ++k) {
        upTo[k + radius + 1] = upTo[k + radius] + weights[std::abs(k)];
    }
    // The total weight of the offsets from low to high, cut to the kernel; 0 when nothing remains.
    const auto tapsBetween = [&](int low, int high) {
        low = std::max(low, -radius);
        high = std::min(high, radius);
        return low > high ? 0.0 : upTo[high + radius + 1] - upTo[low + radius];
    };
    const int length = horizontal ? frame.width : frame.height;
    LinearFrame out(frame.width, frame.height);
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const int position = horizontal ? x : y;
            Rgb sum{};
            for (int source = 0; source < length; ++source) {
                // A source pixel lies at offset source - position. The first source also takes
                // every offset below it, and the last every offset above it. With length 3, radius
                // 2 and position 0, the sources get w2 + w1 + w0, w1 and w2, so the whole kernel
                // is used.
                const int low = source == 0 ? -radius : source - position;
                const int high = source == length - 1 ? radius : source - position;
                const double weight = tapsBetween(low, high);
                // Sources beyond the radius contribute nothing and are skipped.
                if (weight == 0.0) {
                    continue;
                }
                const Rgb& tap = horizontal ? frame.at(source, y) : frame.at(x, source);
                for (int c = 0; c < 3; ++c) {
                    sum[c] += weight * tap[c];
                }
            }
            out.at(x, y) = sum;
        }
    }
    return out;
}

Matrix3 multiply(const Matrix3& a, const Matrix3& b) {
    Matrix3 out{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            for (int k = 0; k < 3; ++k) {
                out[i][j] += a[i][k] * b[k][j];
            }
        }
    }
    return out;
}

Matrix3 identity() {
    return Matrix3{Rgb{1.0, 0.0, 0.0}, Rgb{0.0, 1.0, 0.0}, Rgb{0.0, 0.0, 1.0}};
}

// Chromaticity to XYZ with Y = 1: X = x / y, Z = (1 - x - y) / y.
Rgb whiteXyz(const std::array<double, 2>& xy) {
    return Rgb{xy[0] / xy[1], 1.0, (1.0 - xy[0] - xy[1]) / xy[1]};
}

// The Bradford cone response.
const Matrix3 kBradford{Rgb{0.8951, 0.2664, -0.1614}, Rgb{-0.7502, 1.7135, 0.0367},
                        Rgb{0.0389, -0.0685, 1.0296}};

// The ACES white chromaticity, which fixes the scale of the primaries in referenceAp1ToXyz.
const std::array<double, 2> kAcesWhite{0.32168, 0.33767};
// The 6500 K daylight white, as the adaptation uses it.
const std::array<double, 2> kDaylight6500{0.31272027, 0.3291253};

// Values up to the knee pass unchanged. Above it, tanh bends them towards 0.7522, meeting the
// straight line with slope 1 at 0.7.
double softClip(double v) {
    const double knee = 0.7;
    const double range = 0.7522 - knee;
    return v > knee ? knee + range * std::tanh((v - knee) / range) : v;
}

// Zero at l = 0, and separation * (1 - e^-1), about 0.632 * separation, at l = 1.
double highlightExpansion(double l, double separation) {
    return separation * (std::exp(l - 1.0) - std::exp(-1.0));
}

// The logarithmic piece of the polar curve and its derivative.
double logCurve(double p) {
    // Maps 0 to 0 and 1 to 1.
    return std::log(20.0 * p + 1.0) / std::log(21.0);
}
double logCurveSlope(double p) {
    return 20.0 / ((20.0 * p + 1.0) * std::log(21.0));
}

// The breaks sum to 1. Beyond them the curve goes on along its tangent, so it is defined for any
// p, where the logarithm alone would fail at p <= -1/20.
const double kLowBreak = 0.00314;
const double kHighBreak = 0.99686;

double polarCurve(double p) {
    if (p < kLowBreak) {
        return logCurve(kLowBreak) + logCurveSlope(kLowBreak) * (p - kLowBreak);
    }
    if (p > kHighBreak) {
        return logCurve(kHighBreak) + logCurveSlope(kHighBreak) * (p - kHighBreak);
    }
    return logCurve(p);
}

// Undoes polarCurve piece by piece: the tangent pieces by dividing by their slope, and the middle
// by solving the logarithm, 21^q = 20p + 1.
double inversePolarCurve(double q) {
    if (q < logCurve(kLowBreak)) {
        return kLowBreak + (q - logCurve(kLowBreak)) / logCurveSlope(kLowBreak);
    }
    if (q > logCurve(kHighBreak)) {
        return kHighBreak + (q - logCurve(kHighBreak)) / logCurveSlope(kHighBreak);
    }
    return (std::pow(21.0, q) - 1.0) / 20.0;
}

Rgb perChannel(const Rgb& v, double (*f)(double)) {
    return Rgb{f(v[0]), f(v[1]), f(v[2])};
}

} // namespace

// A horizontal pass, then a vertical one with the same weights.
LinearFrame referenceGaussian(const LinearFrame& frame, double sigma, int radius) {
    const std::vector<double> weights = referenceWeights(sigma, radius);
    return gaussianPass(gaussianPass(frame, weights, true), weights, false);
}

CascadeResult referenceCascade(const LinearFrame& input, const CascadeSettings& settings,
                               const std::array<int, 7>& blurRadii) {
    LinearFrame blurred = input;
    LinearFrame mix = input;
    LinearFrame brightest = input;
    for (int level = 0; level < 7; ++level) {
        // Each level blurs the previous level's blur. With radius 5, ratio 2 and factor 1, the
        // sigmas are 5, 10, 20 up to 320.
        const double sigma =
            settings.radius * std::pow(settings.sigmaRatio, level) * settings.resolutionFactor;
        blurred = referenceGaussian(blurred, sigma, blurRadii[level]);
        // The weight shrinks by weightRatio per level; with ratio 2 it is 0.142, 0.071, 0.0355 and
        // so on.
        const double weight = 0.142 / std::pow(settings.weightRatio, level);
        for (std::size_t i = 0; i < mix.pixels.size(); ++i) {
            for (int c = 0; c < 3; ++c) {
                mix.pixels[i][c] =
                    weight * blurred.pixels[i][c] + (1.0 - weight) * mix.pixels[i][c];
                // Level 0 sets brightest to the first mix, so the input itself enters the maximum
                // only through the mixes.
                brightest.pixels[i][c] = level == 0
                                             ? mix.pixels[i][c]
                                             : std::max(brightest.pixels[i][c], mix.pixels[i][c]);
            }
        }
    }
    LinearFrame diffused = input;
    for (std::size_t i = 0; i < input.pixels.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            const double a = input.pixels[i][c];
            // The merge of brightest into the input with the factor strength; where brightest is
            // below the input, the input stays.
            diffused.pixels[i][c] =
                a + settings.strength * (std::max(brightest.pixels[i][c], a) - a);
        }
    }
    return CascadeResult{brightest, diffused};
}

// Rotates the colour into a basis with the neutral axis third. The direction around that axis, the
// distance from it and the length stay fixed, while the polar angle from the neutral axis is bent:
// the curved angle is raised to 1 / boost. A boost of 1 gives the angle back up to rounding. For
// curve values between 0 and 1, a boost above 1 raises them and widens the angle.
Rgb referenceSphericalSaturation(const Rgb& c, double boost) {
    // An orthonormal basis whose third axis is the neutral axis.
    const Rgb e1{2.0 / std::sqrt(6.0), -1.0 / std::sqrt(6.0), -1.0 / std::sqrt(6.0)};
    const Rgb e2{0.0, 1.0 / std::sqrt(2.0), -1.0 / std::sqrt(2.0)};
    const Rgb e3{1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0), 1.0 / std::sqrt(3.0)};
    const auto dot = [](const Rgb& u, const Rgb& v) {
        return u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
    };
    const double o1 = dot(e1, c);
    const double o2 = dot(e2, c);
    const double o3 = dot(e3, c);
    const double hue = std::atan2(o2, o1);
    const double chroma = std::hypot(o1, o2);
    const double radius = std::sqrt(o1 * o1 + o2 * o2 + o3 * o3);
    const double polar = std::atan2(chroma, o3);

    const double stretch = 1.046;
    const double curved = std::pow(polarCurve(stretch * polar), 1.0 / boost);
    const double newPolar = inversePolarCurve(curved) / stretch;
    const double n1 = radius * std::sin(newPolar) * std::cos(hue);
    const double n2 = radius * std::sin(newPolar) * std::sin(hue);
    const double n3 = radius * std::cos(newPolar);
    Rgb out{};
    for (int i = 0; i < 3; ++i) {
        out[i] = n1 * e1[i] + n2 * e2[i] + n3 * e3[i];
    }
    return out;
}

// u = 1000 / T. u2 takes the sign of u, as u3 already does, so a negative T keeps the sign in
// every term. An infinite T gives u = 0 and takes the > 7000 branch, so x = 0.237040. y follows
// from x by the quadratic.
std::array<double, 2> referenceDaylightXY(double temperature) {
    const double u = 1000.0 / temperature;
    const double u2 = std::copysign(u * u, u);
    const double u3 = u * u * u;
    const double x = temperature <= 7000.0 ? -4.6070 * u3 + 2.9678 * u2 + 0.09911 * u + 0.244063
                                           : -2.0064 * u3 + 1.9018 * u2 + 0.24748 * u + 0.237040;
    return {x, -3.0 * x * x + 2.870 * x - 0.275};
}

// Both whites go to cone responses, each cone is scaled by target / source, and the result goes
// back. Equal whites give an identity up to rounding.
Matrix3 referenceBradford(const std::array<double, 2>& from, const std::array<double, 2>& to) {
    const Rgb source = matrixTimes(kBradford, whiteXyz(from));
    const Rgb target = matrixTimes(kBradford, whiteXyz(to));
    Matrix3 gain{};
    for (int i = 0; i < 3; ++i) {
        gain[i][i] = target[i] / source[i];
    }
    return multiply(inverse(kBradford), multiply(gain, kBradford));
}

Matrix3 referenceDaylightAdaptation(double colorTemp) {
    // An offset of 0 returns an exact identity, bypassing the formula.
    if (colorTemp == 0.0) {
        return identity();
    }
    // colorTemp is added in mired. An offset of 200 gives 1e6 / 353.846, about 2826 K. An offset
    // of -1e6 / 6500 gives infinity. An offset of -200 gives about -21667 K, which the next line
    // scales to about -21679.
    const double temperature = 1.0e6 / (colorTemp + 1.0e6 / 6500.0);
    // The locus is stated for the 1931 second radiation constant, 1.4380 instead of 1.4388.
    const double onLocusScale = temperature * 1.4388 / 1.4380;
    // Adapting from the ACES white to the 6500 K white, then from the daylight white to it, then
    // back to the ACES white, is one diagonal scaling in the cone space.
    return referenceBradford(referenceDaylightXY(onLocusScale), kDaylight6500);
}

// The columns are the primaries' XYZ with Y = 1, each scaled so that RGB (1, 1, 1) maps to the
// ACES white.
Matrix3 referenceAp1ToXyz() {
    const std::array<std::array<double, 2>, 3> primaries{
        {{0.713, 0.293}, {0.165, 0.830}, {0.128, 0.044}}};
    Matrix3 columns{};
    for (int p = 0; p < 3; ++p) {
        const Rgb xyz = whiteXyz(primaries[p]);
        for (int i = 0; i < 3; ++i) {
            columns[i][p] = xyz[i];
        }
    }
    const Rgb scale = matrixTimes(inverse(columns), whiteXyz(kAcesWhite));
    for (int i = 0; i < 3; ++i) {
        for (int p = 0; p < 3; ++p) {
            columns[i][p] *= scale[p];
        }
    }
    return columns;
}

Rgb referenceEnhance(const Rgb& a, const Rgb& b, const EnhanceSettings& settings) {
    // Only the light added by the diffusion is enhanced; a is added back unchanged at the end.
    Rgb added{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    added = perChannel(perChannel(perChannel(added, referenceLinToAcescct), softClip),
                       referenceAcescctToLin);
    // The test is strict, so a separation of exactly 2.5 expands nothing.
    if (settings.highlightSeparation > 2.5) {
        for (double& channel : added) {
            channel = highlightExpansion(channel, settings.highlightSeparation);
        }
    }
    added = perChannel(referenceSphericalSaturation(perChannel(added, referenceLinToAcescct),
                                                    settings.saturationBoost),
                       referenceAcescctToLin);
    const Matrix3 toXyz = referenceAp1ToXyz();
    const Matrix3 adaptation = referenceDaylightAdaptation(settings.colorTemp);
    // The adaptation works in XYZ: the added light goes to XYZ, is adapted, and comes back through
    // the inverse matrix.
    added = matrixTimes(inverse(toXyz), matrixTimes(adaptation, matrixTimes(toXyz, added)));
    return Rgb{a[0] + added[0], a[1] + added[1], a[2] + added[2]};
}
