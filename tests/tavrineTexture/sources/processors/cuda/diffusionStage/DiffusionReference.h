#pragma once

#include "ReferenceColour.h"

#include <array>
#include <vector>

// Double-precision diffusion written from its formulas, for comparison with the single-precision
// stage. Nothing here shares code with the kernels.

// Linear RGB pixels of a frame in rows.
struct LinearFrame {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    LinearFrame(int width, int height) : width(width), height(height), pixels(width * height) {}
    Rgb& at(int x, int y) { return pixels[y * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[y * width + x]; }
};

// A separable Gaussian of the standard deviation, truncated at `radius` pixels and normalised to
// sum 1; taps past the edges read the edge pixel.
LinearFrame referenceGaussian(const LinearFrame& frame, double sigma, int radius);

struct CascadeSettings {
    double radius;
    double sigmaRatio;
    double weightRatio;
    double resolutionFactor;
    double strength;
};

struct CascadeResult {
    // L6: the per-channel maximum of the seven running mixes.
    LinearFrame brightestMix;
    // a + strength (max(L6, a) - a).
    LinearFrame diffused;
};

// The seven cascaded blurs, each with its truncation radius in pixels, their running mixes and
// the blend by the strength.
CascadeResult referenceCascade(const LinearFrame& input, const CascadeSettings& settings,
                               const std::array<int, 7>& blurRadii);

struct EnhanceSettings {
    double highlightSeparation;
    double saturationBoost;
    double colorTemp;
};

// The enhanced colour of a pixel from its linear input a and its linear diffused colour b.
Rgb referenceEnhance(const Rgb& a, const Rgb& b, const EnhanceSettings& settings);

// The saturation boost on an ACEScct triple: the polar angle from the neutral axis through the
// logarithmic curve with its tangents, raised to 1 / boost and back.
Rgb referenceSphericalSaturation(const Rgb& c, double boost);

// Chromaticity of the CIE daylight locus; a negative temperature keeps the sign of 1000 / T in
// its square.
std::array<double, 2> referenceDaylightXY(double temperature);

// XYZ-to-XYZ adaptation (at the ACES white) for a mired offset from D65: the von Kries
// adaptation in the Bradford cone space from the daylight white of that temperature to the
// 6500 K daylight white. The identity for an offset of 0.
Matrix3 referenceDaylightAdaptation(double colorTemp);

// Bradford von Kries adaptation between two whites given as chromaticities.
Matrix3 referenceBradford(const std::array<double, 2>& from, const std::array<double, 2>& to);

// Linear ACES AP1 to XYZ, from the primaries and the ACES white.
Matrix3 referenceAp1ToXyz();
