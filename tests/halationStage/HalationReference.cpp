#include "HalationReference.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kWeights[3] = {0.299, 0.587, 0.114};
constexpr int kRed = 0;
constexpr int kGreen = 1;
constexpr int kBlue = 2;

// ACEScct values above 0.7 approach 0.7522 without reaching it.
double softClip(double v) {
    constexpr double knee = 0.7;
    constexpr double range = 0.7522 - 0.7;
    return v > knee ? knee + range * std::tanh((v - knee) / range) : v;
}

struct ChannelResult {
    double acescct;
    double addedMagnitude;
};

// The expanded glow of light moved onto a pixel: tinted, scaled, soft-clipped in ACEScct.
double expandedGlow(double moved, double tint, const VOR::HalationModuleSettings& halation) {
    const double tinted = halation.blend * tint * moved;
    const double clipped = referenceAcescctToLin(softClip(referenceLinToAcescct(tinted)));
    return halation.highlightSeparation * (std::exp(clipped - 1.0) - std::exp(-1.0));
}

// The glow is scattered light: at most the light the blur brought (tinted in shares of the
// tint's brightest channel, times the blend), or the glow of that light clipped at 1.0 if that is
// more. A NaN glow stays NaN.
ChannelResult glowChannel(double a, double b, double tint, double tintShare,
                          const VOR::HalationModuleSettings& halation) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (std::isnan(halation.blend * tint * (b - a))) {
        return {nan, nan};
    }
    double glow = expandedGlow(b - a, tint, halation);
    const double sdrGlow = expandedGlow(std::min(b, 1.0) - std::min(a, 1.0), tint, halation);
    const double brought = halation.blend * tintShare * (b - a);
    const double bound = brought > sdrGlow ? brought : sdrGlow;
    if (glow > bound) {
        glow = bound;
    }
    const double out = halation.showSelection ? glow : a + glow;
    const double magnitude = std::fabs(glow) + (halation.showSelection ? 0.0 : std::fabs(a));
    return {std::isnan(out) ? out : referenceLinToAcescct(out), magnitude};
}

// The channels from largest to smallest in the sextant of hue h, and h's position within it.
struct Sextant {
    int largest;
    int middle;
    int smallest;
    double position;
};

Sextant sextantOf(double h) {
    if (h < 1.0 / 6.0) {
        return {kRed, kGreen, kBlue, 6.0 * h};
    }
    if (h < 2.0 / 6.0) {
        return {kGreen, kRed, kBlue, 6.0 * (2.0 / 6.0 - h)};
    }
    if (h < 3.0 / 6.0) {
        return {kGreen, kBlue, kRed, 6.0 * (h - 2.0 / 6.0)};
    }
    if (h < 4.0 / 6.0) {
        return {kBlue, kGreen, kRed, 6.0 * (4.0 / 6.0 - h)};
    }
    if (h < 5.0 / 6.0) {
        return {kBlue, kRed, kGreen, 6.0 * (h - 4.0 / 6.0)};
    }
    return {kRed, kBlue, kGreen, 6.0 * (1.0 - h)};
}

} // namespace

double referenceTintHue(double deltaHue) {
    const double hue = 1.0 / 12.0 + deltaHue / 2.0;
    return hue < 0.0 ? hue + 1.0 : hue;
}

Rgb referenceHspToRgb(double h, double s, double p) {
    const Sextant sextant = sextantOf(h);
    const int largest = sextant.largest;
    const int middle = sextant.middle;
    const int smallest = sextant.smallest;
    const double position = sextant.position;
    const double ratio = 1.0 - s;
    Rgb rgb{};
    if (ratio > 0.0) {
        const double part = 1.0 + position * (1.0 / ratio - 1.0);
        rgb[smallest] = p / std::sqrt(kWeights[largest] / (ratio * ratio) +
                                      kWeights[middle] * part * part + kWeights[smallest]);
        rgb[largest] = rgb[smallest] / ratio;
        rgb[middle] = rgb[smallest] + position * (rgb[largest] - rgb[smallest]);
    } else {
        rgb[largest] =
            std::sqrt(p * p / (kWeights[largest] + kWeights[middle] * position * position));
        rgb[middle] = rgb[largest] * position;
        rgb[smallest] = 0.0;
    }
    return rgb;
}

HalationResult referenceHalation(const Rgb& a, const Rgb& b,
                                 const VOR::HalationModuleSettings& halation) {
    const Rgb tint = referenceHspToRgb(referenceTintHue(halation.deltaHue), halation.deltaSat,
                                       halation.deltaBrightness);
    const double brightest = std::max(tint[0], std::max(tint[1], tint[2]));
    HalationResult result{};
    for (int c = 0; c < 3; ++c) {
        const double share = brightest > 0.0 ? tint[c] / brightest : 0.0;
        const ChannelResult channel = glowChannel(a[c], b[c], tint[c], share, halation);
        result.acescct[c] = channel.acescct;
        result.addedMagnitude[c] = channel.addedMagnitude;
    }
    return result;
}

double halationTolerance(const HalationResult& expected, int channel, double relativeError) {
    constexpr double kSteepestAcescctSlope = 10.5402377416545;
    return relativeError * (std::fmax(1.0, std::fabs(expected.acescct[channel])) +
                            kSteepestAcescctSlope * expected.addedMagnitude[channel]);
}
