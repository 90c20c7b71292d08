// Grain fields past 2^22 pixels, where the float salt 4 index + 1 is no longer exact: every pixel
// still hashes its own word and the noise stays uncorrelated along the rows.

#include "GrainProbes.h"
#include "GrainReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using VOR::CudaRenderContext;
using VOR::drawGrainRandoms;
using VOR::GrainRandoms;

constexpr long long kExactSaltPixels = 1LL << 22;

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The word as the float salt gives it: draw x (4 index + 1), both rounded to float.
std::uint32_t floatSaltInput(float draw, long long index) {
    return bitsOf(draw * static_cast<float>(4 * index + 1));
}

GrainRandoms drawsOfFrame(std::uint32_t seedWord) {
    CudaRenderContext context;
    return drawGrainRandoms(context, seedWord);
}

// Draws of two frames, and the smallest and largest draws there are.
std::vector<float> testDraws() {
    std::vector<float> draws = {std::nextafter(0.0f, 1.0f), 1.0f / 4096.0f,
                                std::nextafter(1.0f, 0.0f)};
    for (const std::uint32_t seedWord : {0u, 4294967295u}) {
        const GrainRandoms randoms = drawsOfFrame(seedWord);
        draws.insert(draws.end(), randoms.values, randoms.values + 4);
    }
    return draws;
}

// Below the boundary every pixel keeps the word it had, so stored looks and small fields render
// as before.
TEST(GrainLargeField, KeepsTheFloatSaltWordsWhereTheSaltIsExact) {
    for (const float draw : testDraws()) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        const std::vector<std::uint32_t> words =
            runGrainHashInputs(draw, 0, static_cast<int>(kExactSaltPixels));
        for (long long index = 0; index < kExactSaltPixels; ++index) {
            ASSERT_EQ(words[static_cast<std::size_t>(index)], floatSaltInput(draw, index))
                << "index " << index;
        }
    }
}

struct IndexWindow {
    long long first;
    int count;
};

// Around the boundary, where the float salt's spacing reaches 2, 4 and 8, far beyond it, and up
// to the last index with a distinct word.
const IndexWindow kWindows[] = {
    {0, 1 << 22},
    {kExactSaltPixels, 1 << 20},
    {(1LL << 24) - (1 << 18), 1 << 19},
    {(1LL << 26) - (1 << 18), 1 << 19},
    {(1LL << 31) + kExactSaltPixels - (1 << 18), 1 << 18},
};

TEST(GrainLargeField, GivesEveryPixelItsOwnHashInput) {
    for (const float draw : testDraws()) {
        SCOPED_TRACE("draw " + std::to_string(draw));
        std::vector<std::uint32_t> words;
        for (const IndexWindow& window : kWindows) {
            const std::vector<std::uint32_t> part =
                runGrainHashInputs(draw, window.first, window.count);
            words.insert(words.end(), part.begin(), part.end());
        }
        std::sort(words.begin(), words.end());
        const auto repeat = std::adjacent_find(words.begin(), words.end());
        EXPECT_EQ(repeat, words.end())
            << "word " << (repeat == words.end() ? 0u : *repeat) << " hashed by two pixels";
    }
}

// The fault the distinct words mend: past 2^24 pixels the float salt gives neighbours one word.
TEST(GrainLargeField, FloatSaltWordsRepeatPastTheBoundary) {
    const float draw = drawsOfFrame(0u).values[0];
    std::vector<std::uint32_t> words;
    for (long long index = 1LL << 24; index < (1LL << 24) + 1000; ++index) {
        words.push_back(floatSaltInput(draw, index));
    }
    std::sort(words.begin(), words.end());
    EXPECT_NE(std::adjacent_find(words.begin(), words.end()), words.end());
}

// Correlation of each of the six noise values with the same value one pixel to the right, over
// `rows` rows of a field `width` pixels wide from row `firstRow`.
std::vector<double> lagOneCorrelations(const GrainRandoms& randoms, int width, long long firstRow,
                                       int rows) {
    const std::vector<float> noise = runGrainPixelNoise(randoms, firstRow * width, width * rows);
    std::vector<double> correlations;
    for (int value = 0; value < 6; ++value) {
        double sum = 0.0;
        double squares = 0.0;
        double products = 0.0;
        long long pairs = 0;
        for (int row = 0; row < rows; ++row) {
            for (int x = 0; x + 1 < width; ++x) {
                const std::size_t at = static_cast<std::size_t>(row) * width + x;
                const double a = noise[6 * at + value];
                const double b = noise[6 * (at + 1) + value];
                sum += a + b;
                squares += a * a + b * b;
                products += a * b;
                ++pairs;
            }
        }
        const double mean = sum / (2.0 * pairs);
        const double variance = squares / (2.0 * pairs) - mean * mean;
        correlations.push_back((products / pairs - mean * mean) / variance);
    }
    return correlations;
}

// The 6400-pixel rows of a 3840 x 2160 frame at grain size 0.6: the first rows, the first rows
// past index 2^22, and the top rows beyond index 2^24, where the float salt made neighbours alike.
// (Just below 2^22 the kept float-salt words show correlations of a few hundredths.)
TEST(GrainLargeField, NoiseStaysUncorrelatedAlongTheRowsOfALargeField) {
    constexpr int kWidth = 6400;
    constexpr int kRows = 40;
    const double bound = 5.0 / std::sqrt(static_cast<double>(kRows) * (kWidth - 1));
    for (const std::uint32_t seedWord : {0u, 12345u}) {
        const GrainRandoms randoms = drawsOfFrame(seedWord);
        for (const long long firstRow : {0LL, 656LL, 2700LL, 3560LL}) {
            SCOPED_TRACE("seed word " + std::to_string(seedWord) + ", rows from " +
                         std::to_string(firstRow));
            const std::vector<double> correlations =
                lagOneCorrelations(randoms, kWidth, firstRow, kRows);
            for (int value = 0; value < 6; ++value) {
                EXPECT_NEAR(correlations[value], 0.0, bound) << "value " << value;
            }
        }
    }
}

} // namespace
