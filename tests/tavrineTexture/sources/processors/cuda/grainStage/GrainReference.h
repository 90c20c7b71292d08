#pragma once

#include "MorvelaneModulesSettings.h"
#include "ReferenceColour.h"

#include <array>
#include <cstdint>

// Double-precision model of the grain, written from the published formulas (HSP, CIE L*a*b*,
// the AP1 primaries) and the grain's own rules, for comparison with the single-precision kernels.
// Nothing here shares code with them.

using Rgba = std::array<double, 4>;

// Jenkins' one-at-a-time mixing of one word.
std::uint32_t referenceJenkinsHash(std::uint32_t v);

// The six noise values of a grain pixel: layer 1 first and second, layer 2 first and second,
// layer 3 first and second.
std::array<double, 6> referenceGrainNoise(const float (&draws)[12], int x, int y, int width);

double referenceZoneAmount(double luma, const VOR::GrainModuleSettings& grain);
double referenceEdgeFactor(double edge, double edgeBlend);
double referenceSizeBlend(double luma, double pivot);

Rgb referenceHspToRgb(double hue, double saturation, double brightness);

// Linear AP1 to CIE XYZ, from the AP1 chromaticities and the ACES white.
Matrix3 referenceAp1ToXyz();
Rgb referenceLabFromXyz(const Rgb& xyz);
Rgb referenceXyzFromLab(const Rgb& lab);

// The ACEScct grey of column x of the gradient visualisation.
double referenceGradientCode(int x, int width);
// The linear AP1 colour of the solid-colour visualisation at (x, y).
Rgb referenceFadingHueColor(int x, int y, int width, int height, double hue);

// What the final grain kernel writes at (x, y) of a width x height frame: `image` is the linear
// working pixel, `edge` the edge mask, `regular` and `large` the two resampled grain images.
struct GrainPixelInputs {
    int x;
    int y;
    int width;
    int height;
    Rgba image;
    double edge;
    Rgba regular;
    Rgba large;
};
Rgba referenceGrainPixel(const GrainPixelInputs& in, const VOR::GrainModuleSettings& grain);
