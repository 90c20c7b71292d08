#include "Comparisons.h"
#include "ReferenceColour.h"
#include "TransformRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// ACEScct code values across both segments, the cut, the 65504 cap and beyond.
const float kCodeValues[] = {-1.0f,        -0.1f, 0.0f,       0.0729055342f, 0.1f,
                             0.155251145f, 0.2f,  0.4135884f, 0.7f,          1.0f,
                             1.4679963f,   1.5f,  3.0f,       -0.0f,         0.155251f};

HostImage valuesImage(const float* values, int count) {
    HostImage image(count, 1, 4);
    for (int x = 0; x < count; ++x) {
        image.at(x, 0, 0) = values[x];
        image.at(x, 0, 1) = -values[x];
        image.at(x, 0, 2) = 0.5f * values[x];
        image.at(x, 0, 3) = values[x] - 7.0f;
    }
    return image;
}

TEST(Linearization, DecodesAcescctInPlaceAndKeepsAlpha) {
    constexpr int kCount = static_cast<int>(std::size(kCodeValues));
    const HostImage coded = valuesImage(kCodeValues, kCount);
    const HostImage linear = runLinearization(coded);
    for (int x = 0; x < kCount; ++x) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(relativelyCloseTo(linear.at(x, 0, c),
                                          referenceAcescctToLin(coded.at(x, 0, c)), 2e-6))
                << "pixel " << x << " channel " << c;
        }
        EXPECT_EQ(linear.at(x, 0, 3), coded.at(x, 0, 3));
    }
    EXPECT_EQ(linear.at(11, 0, 0), 65504.0f);
}

TEST(Logarization, EncodesLinearInPlaceAndKeepsAlpha) {
    const float linearValues[] = {-1.0f, -0.01f, 0.0f, 0.0078125f, 0.01f, 0.18f, 1.0f, 65504.0f};
    constexpr int kCount = static_cast<int>(std::size(linearValues));
    const HostImage linear = valuesImage(linearValues, kCount);
    const HostImage coded = runLogarization(linear);
    for (int x = 0; x < kCount; ++x) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_TRUE(relativelyCloseTo(coded.at(x, 0, c),
                                          referenceLinToAcescct(linear.at(x, 0, c)), 2e-6))
                << "pixel " << x << " channel " << c;
        }
        EXPECT_EQ(coded.at(x, 0, 3), linear.at(x, 0, 3));
    }
}

TEST(Linearization, KeepsNanAndComesBackThroughLogarization) {
    const float values[] = {std::numeric_limits<float>::quiet_NaN(), 0.05f, 0.155251145f, 0.9f};
    const HostImage coded = valuesImage(values, 4);
    const HostImage back = runLogarization(runLinearization(coded));
    EXPECT_TRUE(std::isnan(back.at(0, 0, 0)));
    for (int x = 1; x < 4; ++x) {
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(back.at(x, 0, c), coded.at(x, 0, c), 2e-6);
        }
    }
}

} // namespace
