#include "DeviceFrame.h"
#include "HostileSizes.h"
#include "ReferenceColour.h"
#include "TransformRuns.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>

namespace {

// ACEScct of linear 0.18 and of linear 0.
constexpr double kAcescctGrey = 0.4135884025;
constexpr double kAcescctBlack = 0.0729055342;

// The camera code values of 18 % grey and of black.
struct GreyAndBlack {
    int code;
    double grey;
    double black;
};

void PrintTo(const GreyAndBlack& camera, std::ostream* out) {
    *out << "code " << camera.code;
}

const GreyAndBlack kCameraGreyAndBlack[] = {
    {1, 0.3360432724, 0.0},           {2, 0.3910068320, 0.092809},
    {3, 0.2783958365, 0.09286412512}, {4, 0.3333329120, 0.09155148771},
    {5, 0.4105571848, 0.09286412512}, {6, 0.4233114488, 0.125},
    {7, 0.3835616438, 0.09246575342},
};

HostImage greyBlackAndColour(const GreyAndBlack& camera) {
    HostImage source(3, 1, 4);
    const float pixels[3][4] = {
        {static_cast<float>(camera.grey), static_cast<float>(camera.grey),
         static_cast<float>(camera.grey), 0.75f},
        {static_cast<float>(camera.black), static_cast<float>(camera.black),
         static_cast<float>(camera.black), 1.0f},
        {0.30f, 0.45f, 0.60f, 0.25f},
    };
    for (int x = 0; x < 3; ++x) {
        for (int c = 0; c < 4; ++c) {
            source.at(x, 0, c) = pixels[x][c];
        }
    }
    return source;
}

class CameraInput : public ::testing::TestWithParam<GreyAndBlack> {};

// The working image holds ACEScct with AP1 primaries: the camera's grey and black land on the
// ACEScct grey and black, and a saturated colour (outside AP1 for most cameras, so the gamut
// compression moves it) where the double-precision chain puts it.
TEST_P(CameraInput, LandsOnTheAcescctReferenceValues) {
    const GreyAndBlack& camera = GetParam();
    const HostImage source = greyBlackAndColour(camera);
    for (bool gamutCompression : {false, true}) {
        SCOPED_TRACE(gamutCompression ? "gamut compression on" : "gamut compression off");
        const HostImage working =
            runInitModule(source, colourManaged(camera.code, gamutCompression));
        for (int x = 0; x < 3; ++x) {
            const Rgb pixel{source.at(x, 0, 0), source.at(x, 0, 1), source.at(x, 0, 2)};
            const Rgb expected = referenceCameraToAcescct(camera.code, pixel, gamutCompression);
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(working.at(x, 0, c), expected[c], 1e-5)
                    << "pixel " << x << " channel " << c;
            }
            EXPECT_EQ(working.at(x, 0, 3), source.at(x, 0, 3)) << "alpha of pixel " << x;
        }
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(working.at(0, 0, c), kAcescctGrey, 3e-5);
            EXPECT_NEAR(working.at(1, 0, c), kAcescctBlack, 1e-6);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryCamera, CameraInput, ::testing::ValuesIn(kCameraGreyAndBlack),
                         [](const ::testing::TestParamInfo<GreyAndBlack>& info) {
                             return "code" + std::to_string(info.param.code);
                         });

const float kCodeFloor = workingCodeFloor();

// A source value as the working image takes it: a NaN as 0, anything beyond the half-float
// range (infinities included) at its edge, a colour below the floor at the floor, every other
// value with its bits. The alpha has no floor.
float boundedSourceValue(float v, bool isColour) {
    if (std::isnan(v)) {
        return 0.0f;
    }
    const float bounded = v > 65504.0f ? 65504.0f : (v < -65504.0f ? -65504.0f : v);
    return isColour && bounded < kCodeFloor ? kCodeFloor : bounded;
}

HostImage boundedSource(const HostImage& source) {
    HostImage bounded = source;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            for (int c = 0; c < source.channels; ++c) {
                bounded.at(x, y, c) = boundedSourceValue(source.at(x, y, c), c < 3);
            }
        }
    }
    return bounded;
}

// Without colour management the source is taken as ACEScct: every colour from the floor to the
// half-float range and every alpha within that range reach the working image unchanged, NaN
// becomes 0, colours below the floor the floor, and infinities and huge values the range's
// edge. A code that names no camera does the same instead of converting with an unknown curve.
TEST(UnmanagedInput, CopiesTheSourceBitForBitWithinTheWorkingRange) {
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage source = patternImage(size.width, size.height, 4, 3, true);
        const HostImage expected = boundedSource(source);
        EXPECT_TRUE(
            identicalBits(runInitModule(source, VOR::MorvelaneModulesSettings()), expected));
        for (int unknownCode : {0, 8, -1}) {
            EXPECT_TRUE(
                identicalBits(runInitModule(source, colourManaged(unknownCode, true)), expected))
                << "code " << unknownCode;
        }
    }
}

// A frame whose first stage takes linear values gets them from the input transform itself: the
// same bits as the working image linearised by a pass of its own, hostile values included.
TEST(LinearInput, IsTheLinearisedWorkingImageBitForBit) {
    const VOR::MorvelaneModulesSettings settings[] = {
        VOR::MorvelaneModulesSettings(), colourManaged(3, true),
        regionOfInterest(2.0f, 1.2f, 0.1f, 0.0f, false)};
    for (const FrameSize& size : kHostileSizes) {
        SCOPED_TRACE(sizeText(size));
        const HostImage source = patternImage(size.width, size.height, 4, 3, true);
        for (const VOR::MorvelaneModulesSettings& look : settings) {
            EXPECT_TRUE(identicalBits(runInitModuleLinear(source, look),
                                      runLinearization(runInitModule(source, look))));
        }
    }
}

// The edges of the range and the values just inside and beyond them, in the colour and in the
// alpha.
TEST(UnmanagedInput, BoundsValuesAtTheEdgesOfTheWorkingRange) {
    const float belowFloor = std::nextafter(kCodeFloor, -2.0f);
    const float aboveFloor = std::nextafter(kCodeFloor, 0.0f);
    struct Case {
        float value;
        float colour;
        float alpha;
    };
    const Case cases[] = {
        {65504.0f, 65504.0f, 65504.0f},
        {std::nextafter(65504.0f, 1e30f), 65504.0f, 65504.0f},
        {1e30f, 65504.0f, 65504.0f},
        {std::numeric_limits<float>::infinity(), 65504.0f, 65504.0f},
        {aboveFloor, aboveFloor, aboveFloor},
        {kCodeFloor, kCodeFloor, kCodeFloor},
        {belowFloor, kCodeFloor, belowFloor},
        {-2.0f, kCodeFloor, -2.0f},
        {-65504.0f, kCodeFloor, -65504.0f},
        {-65504.5f, kCodeFloor, -65504.0f},
        {-3e38f, kCodeFloor, -65504.0f},
        {-std::numeric_limits<float>::infinity(), kCodeFloor, -65504.0f},
        {1e-40f, 1e-40f, 1e-40f},
        {-1e-40f, -1e-40f, -1e-40f},
        {-0.0f, -0.0f, -0.0f},
        {std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
    };
    constexpr int kCount = sizeof(cases) / sizeof(cases[0]);
    HostImage source(kCount, 1, 4);
    for (int x = 0; x < kCount; ++x) {
        for (int c = 0; c < 4; ++c) {
            source.at(x, 0, c) = cases[x].value;
        }
    }
    const HostImage working = runInitModule(source, VOR::MorvelaneModulesSettings());
    for (int x = 0; x < kCount; ++x) {
        for (int c = 0; c < 4; ++c) {
            const float actual = working.at(x, 0, c);
            const float expected = c < 3 ? cases[x].colour : cases[x].alpha;
            EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(float)), 0)
                << "value " << cases[x].value << " channel " << c << " gave " << actual;
        }
    }
}

// With colour management a code value far below black decodes to no deeper light than the
// working floor's, -0.146: the colour it gives is that of the camera code value whose decode is
// that light, in the double-precision chain. Code values down to black's keep their colour.
TEST(ManagedInput, DecodesDeepNegativesToTheFloorLight) {
    const double floorLight = referenceAcescctToLin(kCodeFloor);
    const float deepValues[] = {-std::numeric_limits<float>::infinity(), -1e30f, -65504.0f, -5.0f};
    for (int code = 1; code <= 7; ++code) {
        const double floorCode = referenceEncode(code, floorLight);
        HostImage source(4, 1, 4);
        for (int x = 0; x < 4; ++x) {
            source.at(x, 0, 0) = deepValues[x];
            source.at(x, 0, 1) = x == 0 ? 0.4f : deepValues[x];
            source.at(x, 0, 2) = x == 0 ? 0.4f : deepValues[x];
            source.at(x, 0, 3) = 1.0f;
        }
        for (bool gamutCompression : {false, true}) {
            SCOPED_TRACE("code " + std::to_string(code) +
                         (gamutCompression ? ", gamut compression on" : ""));
            const HostImage working = runInitModule(source, colourManaged(code, gamutCompression));
            for (int x = 0; x < 4; ++x) {
                const Rgb held{floorCode, x == 0 ? 0.4 : floorCode, x == 0 ? 0.4 : floorCode};
                const Rgb expected = referenceCameraToAcescct(code, held, gamutCompression);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(working.at(x, 0, c), expected[c], 1e-4)
                        << "value " << deepValues[x] << " channel " << c;
                }
            }
        }
    }
}

} // namespace
