#include "FreqSepReference.h"

#include <cmath>

namespace {

// The gain of each zone, by band from coarse to fine: zone #6 is band 1, zone #1 band 6.
double zoneGain(int bandIndex, const VOR::FreqSepModuleSettings& freqSep) {
    const float gains[] = {freqSep.gain1_32, freqSep.gain1_16, freqSep.gain1_8,
                           freqSep.gain1_4,  freqSep.gain1_2,  freqSep.gain1_1};
    return gains[bandIndex - 1];
}

// Zones #2 to #4 bend their band with an exponent as well.
double zoneExponent(int bandIndex, double gain) {
    return bandIndex >= 3 && bandIndex <= 5 ? 1.0 / (1.0 + gain / 10.0) : 1.0;
}

double signedPower(double v, double exponent) {
    if (v == 0.0) {
        return 0.0;
    }
    return (v < 0.0 ? -1.0 : 1.0) * std::pow(std::fabs(v), exponent);
}

} // namespace

Rgb referenceAddBand(const Rgb& band, const Rgb& accumulator, int bandIndex,
                     const VOR::FreqSepModuleSettings& freqSep) {
    const double gain = zoneGain(bandIndex, freqSep);
    const double factor = 1.0 + gain / 2.0;
    const double exponent = zoneExponent(bandIndex, gain);
    const double r = band[0];
    const double g = band[1];
    const double b = band[2];

    const double mean = signedPower(factor * (r + g + b) / 3.0, exponent);
    const double o1 = r / 2.0 - g / 4.0 - b / 4.0;
    const double o2 = std::sqrt(3.0) / 4.0 * (g - b);
    const Rgb lumaOnly{mean + 1.333 * o1, mean - 0.666 * o1 + 1.154 * o2,
                       mean - 0.666 * o1 - 1.154 * o2};

    const double blend = freqSep.lumaBlend;
    Rgb result{};
    for (int c = 0; c < 3; ++c) {
        const double perChannel = signedPower(factor * band[c], exponent);
        result[c] = accumulator[c] + perChannel + blend * (lumaOnly[c] - perChannel);
    }
    return result;
}

double referenceMidtoneWeight(const Rgb& input, double narrowness) {
    const double luma = 0.2126 * input[0] + 0.7152 * input[1] + 0.0722 * input[2];
    const double fromGrey = luma - 0.414;
    return std::exp(-narrowness * fromGrey * fromGrey);
}

Rgb referenceMidtone(const Rgb& input, const Rgb& result, double narrowness) {
    // The kernel's weight is a single-precision number: one below its range is 0.
    const double weight = static_cast<float>(referenceMidtoneWeight(input, narrowness));
    Rgb kept{};
    for (int c = 0; c < 3; ++c) {
        kept[c] = input[c] + weight * (result[c] - input[c]);
    }
    return kept;
}
