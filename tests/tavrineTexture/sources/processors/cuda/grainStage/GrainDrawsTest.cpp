/*
 * Checks the grain's per-frame random draws. grainSeedWord folds render time, time step, time
 * offset and seed into one 32-bit word. drawGrainRandoms seeds a Mersenne Twister with that word
 * and turns its outputs into floats in [0, 1). A scripted word source pins down how
 * GrainUniformDistribution rounds and when it redraws. The draws are compared with std::mt19937
 * and with the copy kept in the render context.
 */
#include "processors/cuda/GrainDistribution.h"
#include "processors/cuda/GrainRandoms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using VOR::CudaRenderContext;
using VOR::drawGrainRandoms;
using VOR::GrainRandoms;
using VOR::GrainUniformDistribution;
using VOR::kGrainRandomCount;

// One row of the seed-word table: the settings to apply and the word grainSeedWord must return.
struct SeedWordCase {
    const char* what;
    float renderTime;
    int timeStep;
    int timeOffset;
    int seed;
    std::uint32_t expected;
};

// Per these rows, time is truncated toward zero and wrapped to 32 bits, then offset, step and seed
// apply; a step below 1 counts as 1. For example, time 13 with step 2 and offset 1 gives (13 + 1)
// / 2 = 7, and step 1, time 7, offset 24, seed 32767 gives 32798. A time outside the 64-bit range,
// infinite or NaN contributes 0, leaving the seed 3.
const SeedWordCase kSeedWords[] = {
    {"time 10, step 1", 10.0f, 1, 0, 0, 10u},
    {"time 11.9 truncates to 11", 11.9f, 1, 0, 0, 11u},
    {"step 2 pairs 10 with 11", 10.0f, 2, 0, 0, 5u},
    {"step 2 pairs 11 with 10", 11.0f, 2, 0, 0, 5u},
    {"step 2 pairs 12 with 13", 12.0f, 2, 0, 0, 6u},
    {"step 2 pairs 13 with 12", 13.0f, 2, 0, 0, 6u},
    {"step 2 offset 1: 10 alone", 10.0f, 2, 1, 0, 5u},
    {"step 2 offset 1 pairs 11 with 12", 11.0f, 2, 1, 0, 6u},
    {"step 2 offset 1 pairs 12 with 11", 12.0f, 2, 1, 0, 6u},
    {"step 2 offset 1: 13 starts the next pair", 13.0f, 2, 1, 0, 7u},
    {"seed 1 at time 10 is time 11 at seed 0", 10.0f, 1, 0, 1, 11u},
    {"time -0.5 truncates to 0", -0.5f, 1, 0, 0, 0u},
    {"time -1.5 truncates to -1, wrapped", -1.5f, 1, 0, 0, 4294967295u},
    {"offset 1 wraps -1 to 0", -1.5f, 1, 1, 0, 0u},
    {"seed 1 wraps -1 to 0", -1.5f, 1, 0, 1, 0u},
    {"the wrapped time divides unsigned", -1.5f, 2, 0, 0, 2147483647u},
    {"largest seed", 7.0f, 1, 24, 32767, 32798u},
    {"time step 0 counts as 1", 12.0f, 0, 0, 0, 12u},
    {"negative time step counts as 1", 12.0f, -3, 0, 0, 12u},
    {"time step 25", 74.0f, 25, 0, 0, 2u},
    {"time 5e9 keeps its low word", 5.0e9f, 1, 0, 0, 705032704u},
    {"time -5e9 keeps its low word", -5.0e9f, 1, 0, 0, 3589934592u},
    {"time 2^62 has low word 0", 0x1p62f, 1, 0, 3, 3u},
    {"time beyond the 64-bit range", 1.0e30f, 1, 0, 3, 3u},
    {"infinite time", std::numeric_limits<float>::infinity(), 1, 0, 3, 3u},
    {"negative infinite time", -std::numeric_limits<float>::infinity(), 1, 0, 3, 3u},
    {"time that is not a number", std::numeric_limits<float>::quiet_NaN(), 1, 0, 3, 3u},
};

TEST(GrainSeedWord, GroupsRenderTimesByStepOffsetAndSeed) {
    for (const SeedWordCase& testCase : kSeedWords) {
        SCOPED_TRACE(testCase.what);
        VOR::GrainModuleSettings grain;
        grain.renderTime = testCase.renderTime;
        grain.timeStep = testCase.timeStep;
        grain.timeOffset = testCase.timeOffset;
        grain.seed = testCase.seed;
        EXPECT_EQ(grainSeedWord(grain), testCase.expected);
    }
}

// A seed change from 0 to 1 shows at frame t the pattern frame t + 1 had.
TEST(GrainSeedWord, SeedOneShiftsThePatternsByOneFrame) {
    // Starting at -3 also covers negative frames, whose words wrap below zero.
    for (int frame = -3; frame < 40; ++frame) {
        VOR::GrainModuleSettings seeded;
        seeded.renderTime = static_cast<float>(frame);
        seeded.seed = 1;
        VOR::GrainModuleSettings next;
        next.renderTime = static_cast<float>(frame + 1);
        EXPECT_EQ(grainSeedWord(seeded), grainSeedWord(next)) << "frame " << frame;
    }
}

// Hands out the listed words in order.
class ScriptedWords {
public:
    explicit ScriptedWords(std::vector<std::uint32_t> words) : words_(std::move(words)) {}
    // at() throws std::out_of_range once the script runs out, so a distribution that takes more
    // words than listed fails the test.
    std::uint32_t operator()() { return words_.at(next_++); }
    std::size_t used() const { return next_; }

private:
    std::vector<std::uint32_t> words_;
    std::size_t next_ = 0;
};

TEST(GrainUniformDistribution, ScalesTheNearestFloatAndRedrawsAtOne) {
    // Each word is rounded to the nearest float and scaled by 2^-32, so 0 gives 0, 1 gives 2^-32
    // and 0x80000000 gives 0.5.
    ScriptedWords words({0u, 1u, 0xFFFFFFFFu, 0xFFFFFF80u, 0xFFFFFF7Fu, 0x80000000u, 0x01000001u});
    const GrainUniformDistribution draw;
    EXPECT_EQ(draw(words), 0.0f);
    EXPECT_EQ(draw(words), 0x1p-32f);
    // 2^32 - 1 and 2^32 - 128 round to 2^32 (the tie to the even mantissa), so both are drawn
    // again; 2^32 - 129 rounds down to the largest float below 2^32.
    EXPECT_EQ(draw(words), 1.0f - 0x1p-24f);
    // Three draws have taken five words, which shows both redraws happened.
    EXPECT_EQ(words.used(), 5u);
    EXPECT_EQ(draw(words), 0.5f);
    // 2^24 + 1 has no float: it rounds to 2^24.
    EXPECT_EQ(draw(words), 0x1p-8f);
}

// The standard seeding of the 32-bit Mersenne Twister: seed 5489 gives 3499211612 first, whose
// nearest float is 13668795 x 2^8.
TEST(GrainDraws, SeedTheStandardMersenneTwister) {
    // drawGrainRandoms also stores the draws in context.grainRandoms, which the loop checks
    // against the returned values.
    CudaRenderContext context;
    const GrainRandoms randoms = drawGrainRandoms(context, 5489u);
    // 13668795 x 2^8 / 2^32 equals 13668795 x 2^-24.
    EXPECT_EQ(randoms.values[0], static_cast<float>(13668795.0 * 0x1p-24));

    std::mt19937 generator(5489u);
    for (int k = 0; k < kGrainRandomCount; ++k) {
        // The reference rounds each 32-bit output to float first, then divides by 2^32, the same
        // order the scripted test pins down.
        const double nearest =
            static_cast<double>(static_cast<float>(static_cast<double>(generator())));
        EXPECT_EQ(randoms.values[k], static_cast<float>(nearest / 4294967296.0)) << "draw " << k;
        EXPECT_EQ(context.grainRandoms[k], randoms.values[k]) << "draw " << k;
        EXPECT_GE(randoms.values[k], 0.0f);
        EXPECT_LT(randoms.values[k], 1.0f);
    }
}

// Every frame re-seeds the generator, so its draws do not depend on the frames before it.
TEST(GrainDraws, DependOnlyOnTheSeedWord) {
    CudaRenderContext context;
    // A draw with another word in between would change the third call's result if generator state
    // carried over between calls.
    const GrainRandoms first = drawGrainRandoms(context, 10u);
    drawGrainRandoms(context, 11u);
    const GrainRandoms again = drawGrainRandoms(context, 10u);
    const GrainRandoms other = drawGrainRandoms(context, 11u);
    int differing = 0;
    for (int k = 0; k < kGrainRandomCount; ++k) {
        EXPECT_EQ(first.values[k], again.values[k]) << "draw " << k;
        differing += first.values[k] != other.values[k] ? 1 : 0;
    }
    // All kGrainRandomCount draws must differ between words 10 and 11, not just most of them.
    EXPECT_EQ(differing, kGrainRandomCount);
}

} // namespace
