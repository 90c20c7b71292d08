#include "ofxhost/AnimationCurve.h"

#include <gtest/gtest.h>

namespace ofxhost {
namespace {

// Keys at 0 -> 10 and 10 -> 30 (and a second component going down), with a third key at 20 -> 0.
AnimationCurve threeKeys() {
    AnimationCurve curve;
    curve.setKey(10.0, {30.0, -1.0});
    curve.setKey(0.0, {10.0, 1.0});
    curve.setKey(20.0, {0.0, 0.0});
    return curve;
}

struct ValueCase {
    double time;
    double first;
    double second;
};

TEST(AnimationCurve, InterpolatesLinearlyBetweenKeysAndHoldsTheEnds) {
    const ValueCase cases[] = {
        {-5.0, 10.0, 1.0},                   // before the first key: held
        {0.0, 10.0, 1.0},                    // on a key
        {2.5, 15.0, 0.5},                    // a quarter of the way
        {10.0, 30.0, -1.0},                  // on the middle key, whichever segment
        {15.0, 15.0, -0.5},                  // halfway down the second segment
        {20.0, 0.0, 0.0},   {1e9, 0.0, 0.0}, // after the last key: held
    };
    AnimationCurve curve = threeKeys();
    for (const ValueCase& expected : cases) {
        std::vector<double> value = curve.valueAt(expected.time);
        ASSERT_EQ(value.size(), 2u);
        EXPECT_DOUBLE_EQ(value[0], expected.first) << "at " << expected.time;
        EXPECT_DOUBLE_EQ(value[1], expected.second) << "at " << expected.time;
    }
}

TEST(AnimationCurve, DerivativeIsTheSegmentSlopeAndZeroOutsideTheKeys) {
    AnimationCurve curve = threeKeys();
    EXPECT_DOUBLE_EQ(curve.derivativeAt(-1.0)[0], 0.0);
    EXPECT_DOUBLE_EQ(curve.derivativeAt(5.0)[0], 2.0);
    // At a key the segment after it counts.
    EXPECT_DOUBLE_EQ(curve.derivativeAt(10.0)[0], -3.0);
    EXPECT_DOUBLE_EQ(curve.derivativeAt(25.0)[0], 0.0);
}

TEST(AnimationCurve, IntegralFollowsThePiecewiseLineAndChangesSignWhenReversed) {
    AnimationCurve curve = threeKeys();
    // [-10, 0] held at 10: 100; [0, 10] trapezoid (10 + 30) / 2 * 10 = 200; [10, 15]: (30 + 15)
    // / 2 * 5 = 112.5.
    EXPECT_DOUBLE_EQ(curve.integral(-10.0, 15.0)[0], 412.5);
    EXPECT_DOUBLE_EQ(curve.integral(15.0, -10.0)[0], -412.5);
    EXPECT_DOUBLE_EQ(curve.integral(3.0, 3.0)[0], 0.0);
}

TEST(AnimationCurve, FindsKeysByTimeAndDirection) {
    AnimationCurve curve = threeKeys();
    EXPECT_EQ(curve.keyIndex(10.0, 0), 1u);
    EXPECT_FALSE(curve.keyIndex(11.0, 0));
    EXPECT_EQ(curve.keyIndex(10.0, 1), 2u);
    EXPECT_EQ(curve.keyIndex(10.0, -1), 0u);
    EXPECT_FALSE(curve.keyIndex(20.0, 1));
    EXPECT_FALSE(curve.keyIndex(0.0, -1));
    EXPECT_DOUBLE_EQ(curve.keyTime(2), 20.0);
}

TEST(AnimationCurve, ReplacesAKeyAtTheSameTimeAndDeletesOnlyExistingKeys) {
    AnimationCurve curve = threeKeys();
    curve.setKey(10.0, {40.0, 0.0});
    EXPECT_EQ(curve.keyCount(), 3u);
    EXPECT_DOUBLE_EQ(curve.valueAt(5.0)[0], 25.0);
    EXPECT_FALSE(curve.deleteKey(7.0));
    EXPECT_TRUE(curve.deleteKey(10.0));
    EXPECT_DOUBLE_EQ(curve.valueAt(10.0)[0], 5.0);
}

} // namespace
} // namespace ofxhost
