/*
 * Checks the step that adds one frequency band into an accumulator with that band's zone gain. It
 * runs the step through probeAddBand on uploaded images and reads the accumulator back. The first
 * test compares every pixel against the double-precision referenceAddBand over sets of gains and
 * luma blends, small sizes and all six bands. The other two tests check exact results: a band left
 * or removed on the per-channel path, and on the luma path a removal that keeps the colour
 * differences.
 */
#include "Comparisons.h"
#include "FreqSepReference.h"
#include "FreqSepStageRig.h"
#include "GpuTestImages.h"

#include "FreqSepProbes.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

// Zone #1 (fine) to zone #6 (coarse).
using ZoneGains = std::array<float, 6>;

// Zone #1 is the finest band and uses gain1_1; band index b (1 coarse to 6 fine) reads gains[6 -
// b], so band 6 takes gain1_1 and band 1 takes gain1_32.
void setZoneGains(VOR::FreqSepModuleSettings& freqSep, const ZoneGains& gains) {
    freqSep.gain1_1 = gains[0];
    freqSep.gain1_2 = gains[1];
    freqSep.gain1_4 = gains[2];
    freqSep.gain1_8 = gains[3];
    freqSep.gain1_16 = gains[4];
    freqSep.gain1_32 = gains[5];
}

// The accumulator is made at the band's size, so the two inputs must share width and height. The
// result is read back before the device images are released.
HostImage addBand(const HostImage& band, const HostImage& accumulator, int bandIndex,
                  const VOR::MorvelaneModulesSettings& settings) {
    CudaHelperStruct_TexSurf bandImage(band.width, band.height, nullptr, 4);
    CudaHelperStruct_TexSurf accumulatorImage(band.width, band.height, nullptr, 4);
    uploadImage(bandImage, band);
    uploadImage(accumulatorImage, accumulator);
    probeAddBand(band.width, band.height, bandIndex, bandImage, accumulatorImage, settings);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    HostImage result = downloadImage(accumulatorImage);
    bandImage.release();
    accumulatorImage.release();
    return result;
}

// What the float arithmetic may lose on the way: a few units in the last place of the largest
// term it adds, and of a power's argument.
double tolerance(const Rgb& band, const Rgb& accumulator, int channel) {
    // Example: accumulator 0.5 and band (1, 1, 1) give largest = 0.5 + 3 × (3 + 3) = 18.5, a
    // tolerance of about 3.7e-4. The 1e-30 keeps the bound above zero when every term is zero.
    double largest = std::fabs(accumulator[channel]);
    for (double value : band) {
        largest += 3.0 * std::pow(std::fabs(value), 1.2) + 3.0 * std::fabs(value);
    }
    return 2e-5 * largest + 1e-30;
}

struct GainsCase {
    const char* what;
    ZoneGains gains;
    float lumaBlend;
};

// lumaBlend 0 takes the per-channel path, 1 the luma path only, and values in between mix the two.
const GainsCase kGainsCases[] = {
    {"every gain 0, per channel", {0, 0, 0, 0, 0, 0}, 0.0f},
    {"every gain 0, luma only", {0, 0, 0, 0, 0, 0}, 1.0f},
    {"raised zones, half luma", {1.5f, 0.7f, 0.4f, 1.0f, 2.0f, 0.3f}, 0.5f},
    {"lowered zones, per channel", {-1.2f, -1.0f, -0.5f, -0.3f, -2.0f, -0.8f}, 0.0f},
    {"the ends of every range, luma only", {-2.0f, 1.0f, -1.0f, 1.0f, 2.0f, -2.0f}, 1.0f},
    {"mixed zones, some luma", {2.0f, -1.0f, 1.0f, -1.0f, -2.0f, 2.0f}, 0.25f},
};

struct Size {
    int width;
    int height;
};

// Single pixels, single rows, single columns and odd sizes, so edge handling in the launch is
// exercised.
const Size kSizes[] = {{1, 1}, {1, 9}, {9, 1}, {3, 7}, {37, 23}};

// Each band with its zone's gain, on hostile bands and accumulators, against the double-precision
// definition; alpha is 1 whatever the inputs hold.
TEST(FreqSepGains, AddEachBandWithItsZoneGain) {
    for (const GainsCase& testCase : kGainsCases) {
        VOR::MorvelaneModulesSettings settings = equalizerSettings();
        setZoneGains(settings.freqSep, testCase.gains);
        settings.freqSep.lumaBlend = testCase.lumaBlend;
        for (const Size& size : kSizes) {
            for (int bandIndex = 1; bandIndex <= 6; ++bandIndex) {
                // Names the gain set, band and size in any failure, since all runs share one test.
                SCOPED_TRACE(std::string(testCase.what) + ", band " + std::to_string(bandIndex) +
                             ", " + std::to_string(size.width) + "x" + std::to_string(size.height));
                // The true flag puts NaNs, infinities, denormals and huge values among the pixels.
                // The seeds 11·b and 7+b differ within each band index.
                const HostImage band =
                    patternImage(size.width, size.height, 4, 11u * bandIndex, true);
                const HostImage accumulator =
                    patternImage(size.width, size.height, 4, 7u + bandIndex, true);
                const HostImage result = addBand(band, accumulator, bandIndex, settings);
                for (int y = 0; y < size.height; ++y) {
                    for (int x = 0; x < size.width; ++x) {
                        const Rgb p = rgbAt(band, x, y);
                        const Rgb acc = rgbAt(accumulator, x, y);
                        const Rgb expected = referenceAddBand(p, acc, bandIndex, settings.freqSep);
                        for (int c = 0; c < 3; ++c) {
                            // ASSERT stops at the first bad pixel, so a broken case does not flood
                            // the log.
                            ASSERT_TRUE(
                                closeTo(result.at(x, y, c), expected[c], tolerance(p, acc, c)))
                                << "pixel " << x << "," << y << " channel " << c;
                        }
                        // Alpha must come out exactly 1 whatever alpha the band or the accumulator
                        // held.
                        ASSERT_EQ(result.at(x, y, 3), 1.0f);
                    }
                }
            }
        }
    }
}

// A gain of 0 leaves a band exactly as it is when the gain acts per channel; a gain of -2 on
// zone #1, #5 or #6 removes the band exactly.
TEST(FreqSepGains, LeaveOrRemoveABandExactlyPerChannel) {
    // removes is true when the accumulator must come back unchanged; otherwise it must equal
    // accumulator + band exactly.
    struct ExactCase {
        const char* what;
        float gain;
        int bandIndex;
        bool removes;
    };
    const ExactCase cases[] = {
        {"zone #1 at 0", 0.0f, 6, false},  {"zone #3 at 0", 0.0f, 4, false},
        {"zone #6 at 0", 0.0f, 1, false},  {"zone #1 at -2", -2.0f, 6, true},
        {"zone #5 at -2", -2.0f, 2, true}, {"zone #6 at -2", -2.0f, 1, true},
    };
    // No special values here, so exact float equality is meaningful and no NaN can hide a
    // mismatch.
    const HostImage band = patternImage(13, 5, 4, 3u, false);
    const HostImage accumulator = patternImage(13, 5, 4, 4u, false);
    for (const ExactCase& testCase : cases) {
        SCOPED_TRACE(testCase.what);
        VOR::MorvelaneModulesSettings settings = equalizerSettings();
        ZoneGains gains{};
        // Every other zone stays at 0. Examples: band 6 sets gains[0] (zone #1), band 4 sets
        // gains[2] (zone #3), band 2 sets gains[4] (zone #5).
        gains[6 - testCase.bandIndex] = testCase.gain;
        setZoneGains(settings.freqSep, gains);
        // Forces the per-channel path, where the exactness is claimed.
        settings.freqSep.lumaBlend = 0.0f;
        const HostImage result = addBand(band, accumulator, testCase.bandIndex, settings);
        for (int y = 0; y < band.height; ++y) {
            for (int x = 0; x < band.width; ++x) {
                for (int c = 0; c < 3; ++c) {
                    const float expected = testCase.removes
                                               ? accumulator.at(x, y, c)
                                               : accumulator.at(x, y, c) + band.at(x, y, c);
                    ASSERT_EQ(result.at(x, y, c), expected)
                        << "pixel " << x << "," << y << " channel " << c;
                }
            }
        }
    }
}

// Through the luma path a removed band keeps its colour differences, weighted by the luma blend:
// only its mean goes.
TEST(FreqSepGains, KeepTheColourDifferencesOfARemovedBandByTheLumaBlend) {
    // Zone #1 at -2 on band 6 with the luma path alone, added into a zero accumulator.
    VOR::MorvelaneModulesSettings settings = equalizerSettings();
    settings.freqSep.gain1_1 = -2.0f;
    settings.freqSep.lumaBlend = 1.0f;
    HostImage band(1, 1, 4, 0.0f);
    band.at(0, 0, 0) = 0.3f;
    band.at(0, 0, 1) = 0.3f;
    band.at(0, 0, 2) = 0.3f;
    const HostImage grey = addBand(band, HostImage(1, 1, 4, 0.0f), 6, settings);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(grey.at(0, 0, c), 0.0f, 1e-7) << "a grey band is all mean";
    }
    // The band becomes (0.6, 0.3, 0.0), mean 0.3. Removing the mean leaves (0.3, 0, -0.3): the sum
    // is 0 and red minus blue is still 0.6.
    band.at(0, 0, 0) = 0.6f;
    band.at(0, 0, 2) = 0.0f;
    const HostImage coloured = addBand(band, HostImage(1, 1, 4, 0.0f), 6, settings);
    const double sum = coloured.at(0, 0, 0) + coloured.at(0, 0, 1) + coloured.at(0, 0, 2);
    EXPECT_NEAR(sum, 0.0, 1e-3) << "the mean is gone";
    EXPECT_NEAR(coloured.at(0, 0, 0) - coloured.at(0, 0, 2), 0.6, 1e-3)
        << "the colour difference stays";
}

} // namespace
