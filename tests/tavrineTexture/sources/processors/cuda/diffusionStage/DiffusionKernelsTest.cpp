/*
 * Tests the diffusion's per-pixel merge and enhancement steps, run through the probe functions,
 * against double-precision formulas. merge and enhance upload host images to surfaces, run one
 * probe, download the result and release the surfaces. merge writes to a third surface, while
 * enhance overwrites B in place. The merge test runs a table of hostile channel pairs through
 * three image shapes and three factors. The enhancement tests run every input colour with every
 * added light under each settings case, compare the results with referenceEnhance, and check that
 * highlight expansion starts only above a separation of 2.5.
 */
#include "DiffusionProbes.h"
#include "DiffusionReference.h"
#include "GpuTestImages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// All three surfaces take a's size, so b must have a's width and height.
HostImage merge(const HostImage& a, const HostImage& b, float f) {
    CudaHelperStruct_TexSurf imageA(a.width, a.height, nullptr, 4);
    CudaHelperStruct_TexSurf imageB(a.width, a.height, nullptr, 4);
    CudaHelperStruct_TexSurf out(a.width, a.height, nullptr, 4);
    uploadImage(imageA, a);
    uploadImage(imageB, b);
    probeDiffusionMerge(a.width, a.height, f, imageA, imageB, out);
    const HostImage result = downloadImage(out);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    imageA.release();
    imageB.release();
    out.release();
    return result;
}

// Reads the result back from imageB, because the probe enhances B in place.
HostImage enhance(const HostImage& a, const HostImage& b,
                  const VOR::MorvelaneModulesSettings& settings) {
    CudaHelperStruct_TexSurf imageA(a.width, a.height, nullptr, 4);
    CudaHelperStruct_TexSurf imageB(a.width, a.height, nullptr, 4);
    uploadImage(imageA, a);
    uploadImage(imageB, b);
    probeDiffusionEnhance(a.width, a.height, imageA, imageB, settings);
    const HostImage result = downloadImage(imageB);
    EXPECT_EQ(finishGpuWork(), cudaSuccess);
    imageA.release();
    imageB.release();
    return result;
}

// Pairs of channel values (A, B): ordinary, negative, above one, equal, signed zeros, NaN and
// infinities on either side.
const std::pair<float, float> kMergePairs[] = {
    {0.3f, 0.1f}, {0.1f, 0.3f},  {-0.5f, -0.2f}, {-0.2f, -0.5f}, {5.0f, 1.0e4f}, {1.0e4f, 5.0f},
    {0.7f, 0.7f}, {0.0f, -0.0f}, {kNaN, 0.2f},   {0.2f, kNaN},   {kNaN, kNaN},   {kInf, 1.0f},
    {1.0f, kInf}, {-kInf, 1.0f}, {1.0f, -kInf},  {-kInf, -kInf}, {kInf, kInf},   {-3.0e30f, 2.0f},
};

// The merge is B + f (max(A, B) - B); where A does not exceed B, or is NaN, B comes back exactly,
// so an infinite or NaN B stays what it is.
double expectedMerge(float a, float b, float f) {
    // !(a > b) is true for a <= b and for every comparison with NaN. For a = NaN, b = 0.2 it
    // returns 0.2. For a = 0.2, b = NaN it returns NaN. For a = 0, b = -0 it returns -0.
    if (!(a > b)) {
        return b;
    }
    // Computed in double, so it differs from the float result only by rounding. For a = 0.3, b =
    // 0.1, f = 0.35 it gives 0.1 + 0.35 * 0.2 = 0.17. For a = +inf, b = 1, f = 0 the product 0 *
    // inf makes it NaN.
    return static_cast<double>(b) + static_cast<double>(f) * (static_cast<double>(a) - b);
}

TEST(DiffusionMerge, BlendsTowardsTheBrighterChannelByTheFactor) {
    // 18 pairs.
    const int count = static_cast<int>(std::size(kMergePairs));
    // The pairs run along the channels of a 1 x N, an N x 1 and an odd-sized image.
    const std::pair<int, int> sizes[] = {{1, count}, {count, 1}, {3, 7}};
    for (const auto& [width, height] : sizes) {
        HostImage a(width, height, 4);
        HostImage b(width, height, 4);
        for (int i = 0; i < width * height; ++i) {
            for (int c = 0; c < 4; ++c) {
                // Pixel i, channel c takes pair 3i + c modulo 18, so neighbouring channels get
                // different pairs, and the 18-pixel images reach every pair.
                const auto& pair = kMergePairs[(i * 3 + c) % count];
                a.values[i * 4 + c] = pair.first;
                b.values[i * 4 + c] = pair.second;
            }
        }
        // f = 0 keeps B wherever the result is finite, and f = 1 gives max(A, B).
        for (float f : {0.0f, 0.35f, 1.0f}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " f " +
                         std::to_string(f));
            const HostImage out = merge(a, b, f);
            for (int i = 0; i < width * height; ++i) {
                // Only the colour channels; alpha is checked on its own below.
                for (int c = 0; c < 3; ++c) {
                    const float va = a.values[i * 4 + c];
                    const float vb = b.values[i * 4 + c];
                    const double expected = expectedMerge(va, vb, f);
                    const float actual = out.values[i * 4 + c];
                    // Non-finite expectations are compared with sameValue, because a tolerance
                    // around an infinity or NaN cannot hold.
                    if (!std::isfinite(expected)) {
                        EXPECT_TRUE(sameValue(actual, static_cast<float>(expected)))
                            << va << " " << vb << " " << actual;
                    } else if (!(va > vb)) {
                        // Where B passes through, it must come back exactly, so the sign of a zero
                        // counts.
                        EXPECT_TRUE(sameValue(actual, vb)) << va << " " << vb << " " << actual;
                    } else {
                        // The tolerance is relative to the expected value, because the pairs range
                        // up to 1e4.
                        EXPECT_NEAR(actual, expected, 1e-6 * std::fabs(expected))
                            << va << " " << vb;
                    }
                }
                // Alpha must be 1 for every pixel, whatever the inputs held.
                EXPECT_EQ(out.values[i * 4 + 3], 1.0f);
            }
        }
    }
}

// Linear input colours, and light added to them by a diffusion (never negative): none, a trace,
// coloured, bright and far beyond the soft clip.
const Rgb kInputs[] = {{0.18, 0.18, 0.18}, {-0.02, 0.01, 0.003}, {0.6, 0.3, 0.1}, {4.0, 9.0, 2.5}};
// Each added light is one column of the enhancement images, and each input colour is one row.
const Rgb kAdded[] = {{0.0, 0.0, 0.0}, {0.004, 0.002, 0.003}, {0.5, 0.1, 0.02},
                      {1.2, 1.0, 0.9}, {20.0, 5.0, 1.0},      {3000.0, 100.0, 10.0}};

struct EnhanceCase {
    const char* what;
    float highlightSeparation;
    float saturationBoost;
    float colorTemp;
};

// Each case moves one setting away from the defaults 2.5, 1 and 0; the last case moves all three.
const EnhanceCase kEnhanceCases[] = {
    {"defaults", 2.5f, 1.0f, 0.0f},
    {"highlight separation just above its default", 2.5001f, 1.0f, 0.0f},
    {"highlight separation 6", 6.0f, 1.0f, 0.0f},
    {"highlight separation at its top", 10.0f, 1.0f, 0.0f},
    {"saturation boost 2", 2.5f, 2.0f, 0.0f},
    {"saturation boost 0.5", 2.5f, 0.5f, 0.0f},
    {"warm", 2.5f, 1.0f, 200.0f},
    {"cool", 2.5f, 1.0f, -200.0f},
    {"a tiny temperature offset", 2.5f, 1.0f, 0.01f},
    {"all together", 4.0f, 1.6f, -70.0f},
};

struct EnhanceInputs {
    HostImage a;
    HostImage b;
};

// Every input with every added light, with alpha values that must not reach the result.
EnhanceInputs enhanceInputs() {
    const int width = static_cast<int>(std::size(kAdded));
    const int height = static_cast<int>(std::size(kInputs));
    // The images are 6 x 4. B is input plus added light, so B - A gives the added light back, up
    // to float rounding.
    EnhanceInputs inputs{HostImage(width, height, 4), HostImage(width, height, 4)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                inputs.a.at(x, y, c) = static_cast<float>(kInputs[y][c]);
                inputs.b.at(x, y, c) = static_cast<float>(kInputs[y][c] + kAdded[x][c]);
            }
            // Alpha values of NaN and -4 that the result must not carry; the tests expect alpha 1.
            inputs.a.at(x, y, 3) = kNaN;
            inputs.b.at(x, y, 3) = -4.0f;
        }
    }
    return inputs;
}

VOR::MorvelaneModulesSettings enhanceSettings(const EnhanceCase& c) {
    // Everything other than the four enhancement fields keeps its default.
    VOR::MorvelaneModulesSettings settings;
    settings.diffusion.enhanceEnabled = true;
    settings.diffusion.highlightSeparation = c.highlightSeparation;
    settings.diffusion.saturationBoost = c.saturationBoost;
    settings.diffusion.colorTemp = c.colorTemp;
    return settings;
}

Rgb pixelOf(const HostImage& image, int x, int y) {
    return Rgb{image.at(x, y, 0), image.at(x, y, 1), image.at(x, y, 2)};
}

// The largest absolute channel, used to scale the tolerances to the size of the colours.
double largest(const Rgb& v) {
    return std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
}

TEST(DiffusionEnhance, MatchesTheEnhancementFormulas) {
    const EnhanceInputs inputs = enhanceInputs();
    for (const EnhanceCase& c : kEnhanceCases) {
        SCOPED_TRACE(c.what);
        const HostImage out = enhance(inputs.a, inputs.b, enhanceSettings(c));
        for (int y = 0; y < inputs.a.height; ++y) {
            for (int x = 0; x < inputs.a.width; ++x) {
                const Rgb a = pixelOf(inputs.a, x, y);
                const Rgb expected = referenceEnhance(
                    a, pixelOf(inputs.b, x, y),
                    EnhanceSettings{c.highlightSeparation, c.saturationBoost, c.colorTemp});
                // A floor of 1e-6 plus 1e-5 of the input's and the expected result's magnitudes.
                const double tolerance = 1e-6 + 1e-5 * (largest(a) + largest(expected));
                for (int ch = 0; ch < 3; ++ch) {
                    EXPECT_NEAR(out.at(x, y, ch), expected[ch], tolerance)
                        << "input " << y << " added " << x << " channel " << ch;
                }
                EXPECT_EQ(out.at(x, y, 3), 1.0f);
            }
        }
    }
}

// 2.5, the default and lowest highlight separation, expands nothing; just above it expands.
TEST(DiffusionEnhance, ExpandsHighlightsOnlyAboveTwoAndAHalf) {
    const EnhanceInputs inputs = enhanceInputs();
    const HostImage atDefault =
        enhance(inputs.a, inputs.b, enhanceSettings({"", 2.5f, 1.0f, 0.0f}));
    const HostImage above = enhance(inputs.a, inputs.b, enhanceSettings({"", 2.5001f, 1.0f, 0.0f}));
    // The smallest double above 2.5. It takes the strict > 2.5 branch of referenceEnhance with a
    // separation of essentially 2.5.
    const double expandedAtDefault = std::nextafter(2.5, 3.0);
    int telling = 0;
    for (int y = 0; y < inputs.a.height; ++y) {
        for (int x = 0; x < inputs.a.width; ++x) {
            const Rgb a = pixelOf(inputs.a, x, y);
            const Rgb b = pixelOf(inputs.b, x, y);
            const Rgb plain = referenceEnhance(a, b, {2.5, 1.0, 0.0});
            const Rgb expanded = referenceEnhance(a, b, {expandedAtDefault, 1.0, 0.0});
            const double tolerance = 1e-6 + 1e-5 * (largest(a) + largest(expanded));
            for (int c = 0; c < 3; ++c) {
                // Only channels where an expansion would show.
                if (std::fabs(expanded[c] - plain[c]) < 10.0 * tolerance) {
                    continue;
                }
                ++telling;
                EXPECT_NEAR(atDefault.at(x, y, c), plain[c], tolerance);
                // The extra 1e-3 of the added light leaves room for the 0.0001 gap between 2.5001
                // and the reference's separation.
                EXPECT_NEAR(above.at(x, y, c), expanded[c],
                            1e-3 * std::fabs(expanded[c] - a[c]) + tolerance);
            }
        }
    }
    // More than 40 channels must have decided the test, so it cannot pass while checking nothing.
    EXPECT_GT(telling, 40);
}

} // namespace
