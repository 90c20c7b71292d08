/*
 * Tests the camera log curves run through runCameraCurves, which returns both the encode and the
 * decode of every input value. Each curve is chosen by an integer code. Results are compared with
 * published points and with the double-precision referenceDecode and referenceEncode over sets of
 * awkward inputs. The tests also check NaN and infinity handling, and that both segments of each
 * curve meet at its cut.
 */
#include "Comparisons.h"
#include "DeviceProbes.h"
#include "ReferenceColour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Published values of each curve: the code value of linear 0.18 and of 0, the linear value of
// code 0.5 and of code 1. Code 1 is DaVinci Intermediate, which puts 18 % grey at 0.336 (BT.709
// would give 0.409).
struct CurveReference {
    int code;
    const char* name;
    double codeOfGrey;
    double codeOfBlack;
    double linearOfHalf;
    double linearOfOne;
};

// Names the case in test listings; the default would print the bytes, pointer included.
void PrintTo(const CurveReference& reference, std::ostream* out) {
    *out << reference.name;
}

// Rows are listed by code 1 to 7, and the parameterised suite is instantiated over the whole
// array.
const CurveReference kCurveReferences[] = {
    {1, "DaVinci Intermediate", 0.3360432724, 0.0, 0.8764166758, 100.0000123},
    {2, "ARRI LogC3 EI 800", 0.3910068320, 0.092809, 0.5133833960, 55.07957670},
    {3, "ARRI LogC4", 0.2783958365, 0.09286412512, 2.204963083, 469.8000000},
    {4, "RED Log3G10", 0.3333329120, 0.09155148771, 1.070715968, 184.3223476},
    {5, "Sony S-Log3", 0.4105571848, 0.09286412512, 0.4152633918, 38.42093434},
    {6, "Panasonic V-Log", 0.4233114488, 0.125, 0.3833488982, 46.08552796},
    {7, "Blackmagic Film Gen 5", 0.3835616438, 0.09246575342, 0.7025395994, 222.8609442},
};

// Where each curve switches segment: the code value of the decode and the linear value of the
// encode.
struct CurveCuts {
    int code;
    float codeCut;
    float linearCut;
};

// Some curves switch at code 0 with a negative linear cut.
const CurveCuts kCurveCuts[] = {
    {1, 0.02740668f, 0.00262409f}, {2, 0.149657831f, 0.010591f},
    {3, 0.0f, -0.0180569961f},     {4, 0.0f, -0.01f},
    {5, 0.167360992f, 0.01125f},   {6, 0.181f, 0.01f},
    {7, 0.133883774f, 0.005f},
};

std::vector<float> hostileCodeValues() {
    // Holds −0.0 and 0.0 separately, a tiny positive value, values outside [0, 1] and a 0.025 grid
    // up to 0.975.
    std::vector<float> values = {-1.0f, -0.25f, -0.01f, -0.0f, 0.0f, 1.0e-6f, 0.5f, 1.0f, 1.25f};
    for (int i = 1; i < 40; ++i) {
        values.push_back(0.025f * static_cast<float>(i));
    }
    return values;
}

std::vector<float> hostileLinearValues() {
    // Values cluster on both sides of the linear cuts in kCurveCuts, for example −0.0181 near
    // −0.01806 and 0.0051 near 0.005.
    return {-2.0f,  -0.5f,  -0.0181f, -0.011f, -0.005f, 0.0f,    1.0e-5f, 0.001f,
            0.002f, 0.003f, 0.004f,   0.0051f, 0.008f,  0.011f,  0.02f,   0.18f,
            0.5f,   1.0f,   4.0f,     16.0f,   100.0f,  1000.0f, 60000.0f};
}

class CameraCurves : public ::testing::TestWithParam<CurveReference> {};

TEST_P(CameraCurves, MatchThePublishedValues) {
    const CurveReference& reference = GetParam();
    // Each call yields both directions for the same inputs. This call reads only the encoded half
    // and the next call only the decoded half.
    const CurveResults atGreyAndBlack = runCameraCurves(reference.code, {0.18f, 0.0f});
    EXPECT_TRUE(relativelyCloseTo(atGreyAndBlack.encoded[0], reference.codeOfGrey, 2e-6));
    EXPECT_TRUE(relativelyCloseTo(atGreyAndBlack.encoded[1], reference.codeOfBlack, 2e-6));
    const CurveResults atHalfAndOne = runCameraCurves(reference.code, {0.5f, 1.0f});
    EXPECT_TRUE(relativelyCloseTo(atHalfAndOne.decoded[0], reference.linearOfHalf, 1e-5));
    EXPECT_TRUE(relativelyCloseTo(atHalfAndOne.decoded[1], reference.linearOfOne, 1e-5));
}

TEST_P(CameraCurves, FollowTheDoublePrecisionCurvesOverTheWholeRange) {
    const int code = GetParam().code;
    const std::vector<float> codeValues = hostileCodeValues();
    const CurveResults fromCode = runCameraCurves(code, codeValues);
    for (std::size_t i = 0; i < codeValues.size(); ++i) {
        EXPECT_TRUE(
            relativelyCloseTo(fromCode.decoded[i], referenceDecode(code, codeValues[i]), 2e-5))
            << "decode of " << codeValues[i];
    }
    const std::vector<float> linearValues = hostileLinearValues();
    const CurveResults fromLinear = runCameraCurves(code, linearValues);
    for (std::size_t i = 0; i < linearValues.size(); ++i) {
        EXPECT_TRUE(
            relativelyCloseTo(fromLinear.encoded[i], referenceEncode(code, linearValues[i]), 2e-6))
            << "encode of " << linearValues[i];
    }
}

// Non-finite values come out non-finite; none turns into an ordinary number.
TEST_P(CameraCurves, KeepNanAndInfinities) {
    const float infinity = std::numeric_limits<float>::infinity();
    const CurveResults results =
        runCameraCurves(GetParam().code, {std::numeric_limits<float>::quiet_NaN(), infinity});
    EXPECT_TRUE(std::isnan(results.decoded[0]));
    EXPECT_TRUE(std::isnan(results.encoded[0]));
    EXPECT_EQ(results.decoded[1], infinity);
    EXPECT_EQ(results.encoded[1], infinity);
}

// The name generator yields code1 … code7, because gtest test names may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(EveryCamera, CameraCurves, ::testing::ValuesIn(kCurveReferences),
                         [](const ::testing::TestParamInfo<CurveReference>& info) {
                             return "code" + std::to_string(info.param.code);
                         });

// Both segments of every decode and encode meet at the cut, within the gaps of the published
// constants.
TEST(CameraCurveCuts, SegmentsMeetAtEveryCut) {
    for (const CurveCuts& cuts : kCurveCuts) {
        SCOPED_TRACE("code " + std::to_string(cuts.code));
        // The adjacent floats on either side of the cut put one input on each segment. A code cut
        // of 0.0 gives the smallest negative and positive denormals.
        const float below = std::nextafter(cuts.codeCut, -1.0f);
        const float above = std::nextafter(cuts.codeCut, 1.0f);
        const CurveResults decoded = runCameraCurves(cuts.code, {below, above});
        // An absolute 2e-6 gap is allowed, since the published constants do not join the segments
        // exactly.
        EXPECT_NEAR(decoded.decoded[0], decoded.decoded[1], 2e-6);
        const float linearBelow = std::nextafter(cuts.linearCut, -1.0f);
        const float linearAbove = std::nextafter(cuts.linearCut, 1.0f);
        const CurveResults encoded = runCameraCurves(cuts.code, {linearBelow, linearAbove});
        EXPECT_NEAR(encoded.encoded[0], encoded.encoded[1], 2e-6);
    }
}

} // namespace
