/*
 * Tests the region of interest on the CPU-run transforms. It checks which pixels the output masks
 * as bands for a range of ratios, zooms and offsets on a 1920×1080 frame, and how the input
 * transform fills the working image outside the region with the region's edge pixels. It also
 * checks the colour the bands take with and without colour management. Settings that no parameter
 * can give must still read only source pixels and raise no error.
 */
#include "DeviceFrame.h"
#include "ReferenceColour.h"
#include "TransformRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace {

// The expected Visible rectangles in kGeometry are worked out for this frame size.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// Visible rows and columns, inclusive, as the band masking of the output shows them.
struct Visible {
    int firstColumn;
    int lastColumn;
    int firstRow;
    int lastRow;
};

struct GeometryCase {
    const char* what;
    float ratio;
    float zoom;
    float offsetWidth;
    float offsetHeight;
    Visible visible;
};

const GeometryCase kGeometry[] = {
    {"2.39, bands above and below", 2.39f, 1.0f, 0.0f, 0.0f, {0, 1919, 138, 942}},
    {"1.33, bands left and right", 1.33f, 1.0f, 0.0f, 0.0f, {241, 1679, 0, 1079}},
    {"1.85 zoomed twice", 1.85f, 2.0f, 0.0f, 0.0f, {480, 1440, 280, 800}},
    {"1.85 zoomed, moved down", 1.85f, 2.0f, 0.0f, 0.1f, {480, 1440, 388, 908}},
    {"1.85 zoomed, moved right", 1.85f, 2.0f, 0.1f, 0.0f, {672, 1632, 280, 800}},
    {"offset past the band is clamped", 1.85f, 2.0f, 0.0f, 0.5f, {480, 1440, 560, 1079}},
    {"negative offsets clamped", 1.85f, 2.0f, -1.0f, -1.0f, {0, 960, 0, 520}},
    {"an offset without room moves nothing", 1.0f, 1.0f, 0.0f, 0.2f, {420, 1500, 0, 1079}},
    {"the frame's own ratio", 16.0f / 9.0f, 1.0f, 0.0f, 0.0f, {0, 1919, 0, 1079}},
};

bool isBand(const HostImage& image, int x, int y, float red) {
    return image.at(x, y, 0) == red && image.at(x, y, 1) == 0.0f && image.at(x, y, 2) == 0.0f &&
           image.at(x, y, 3) == 1.0f;
}

// Fills every channel with value, then overwrites the fourth channel with alpha.
HostImage uniformImage(int width, int height, float value, float alpha) {
    HostImage image(width, height, 4, value);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.at(x, y, 3) = alpha;
        }
    }
    return image;
}

// Red 0.5 marks the bands (borders shown, no colour management); the rest of the frame is grey.
TEST(RoiGeometry, MasksExactlyTheBandsOutsideTheRegion) {
    const HostImage source = uniformImage(kWidth, kHeight, 0.25f, 1.0f);
    for (const GeometryCase& geometry : kGeometry) {
        SCOPED_TRACE(geometry.what);
        const HostImage result =
            runOutModule(source, source,
                         regionOfInterest(geometry.ratio, geometry.zoom, geometry.offsetWidth,
                                          geometry.offsetHeight, true));
        const Visible& visible = geometry.visible;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool inside = x >= visible.firstColumn && x <= visible.lastColumn &&
                                    y >= visible.firstRow && y <= visible.lastRow;
                // Fails both ways, for a visible pixel that is masked and for a band pixel left
                // unmasked. FAIL returns at the first bad pixel, so a wrong geometry is reported
                // once rather than once per pixel.
                if (inside == isBand(result, x, y, 0.5f)) {
                    FAIL() << "pixel (" << x << ", " << y << ") is "
                           << (inside ? "masked" : "not masked");
                }
            }
        }
    }
}

// Outside the region the working image repeats the nearest pixel of the region's edge, so that
// the look stages blur the region's own colours into the bands.
TEST(RoiEdgeExtension, ReadsTheNearestVisibleSourcePixel) {
    // Each pixel carries its own column, its row and their sum, so a working value names the
    // source pixel it was read from.
    HostImage source(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            source.at(x, y, 0) = static_cast<float>(x);
            source.at(x, y, 1) = static_cast<float>(y);
            source.at(x, y, 2) = static_cast<float>(x + y);
            source.at(x, y, 3) = static_cast<float>(x % 3);
        }
    }
    // Bands hidden, so only the edge extension is seen. The region covers columns 480–1440 and
    // rows 280–800, as in kGeometry.
    const HostImage working =
        runInitModule(source, regionOfInterest(1.85f, 2.0f, 0.0f, 0.0f, false));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Clamping each coordinate to the region gives the nearest edge pixel: (0, 0) reads
            // (480, 280).
            const int readX = std::clamp(x, 480, 1440);
            const int readY = std::clamp(y, 280, 800);
            for (int c = 0; c < 4; ++c) {
                if (working.at(x, y, c) != source.at(readX, readY, c)) {
                    FAIL() << "pixel (" << x << ", " << y << ") channel " << c << " is "
                           << working.at(x, y, c) << ", not from (" << readX << ", " << readY
                           << ")";
                }
            }
        }
    }
}

// Black bands, or with the borders shown red at the output level of ACEScct grey 0.5: 0.5 as it
// stands without colour management, the camera's code value of that grey with it.
TEST(RoiBandColour, FollowsShowBordersAndTheOutputEncoding) {
    // On an 8×8 frame a 2.39 region is about 3.3 rows high, so pixel (3, 0) in the top row lies in
    // a band.
    const HostImage source = uniformImage(8, 8, 0.3f, 1.0f);
    // ACEScct 0.5 in linear: 0.5 × 17.52 − 9.72 = −0.96, so 2^−0.96, about 0.514.
    const double greyLinear = std::exp2(-0.96);
    for (int code = 0; code <= 7; ++code) {
        for (bool show : {false, true}) {
            SCOPED_TRACE("code " + std::to_string(code) + (show ? ", shown" : ", hidden"));
            VOR::MorvelaneModulesSettings settings =
                regionOfInterest(2.39f, 1.0f, 0.0f, 0.0f, show);
            settings.globalSettings.cmsEnabled = code != 0;
            settings.globalSettings.cmsColorSpace = code;
            double red = 0.0;
            if (show) {
                // The AP1 grey goes to camera primaries through the inverse input matrix. Only its
                // red channel is encoded, since the band's green and blue are 0.
                const Matrix3 toCamera = inverse(referenceCameraToAp1(code));
                const Rgb camera = matrixTimes(toCamera, Rgb{greyLinear, greyLinear, greyLinear});
                red = code == 0 ? 0.5 : referenceEncode(code, camera[0]);
            }
            const HostImage result = runOutModule(source, source, settings);
            EXPECT_NEAR(result.at(3, 0, 0), red, 2e-6);
            EXPECT_EQ(result.at(3, 0, 1), 0.0f);
            EXPECT_EQ(result.at(3, 0, 2), 0.0f);
            EXPECT_EQ(result.at(3, 0, 3), 1.0f);
        }
    }
}

// Settings no parameter can give (zoom 0 or negative, ratios 0, infinite or NaN, huge offsets)
// and tiny frames still read only source pixels and write only the frame.
TEST(RoiHostileSettings, StayInsideTheFrame) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float ratios[] = {0.0f, 1e-30f, 2.39f, 1e30f, infinity, nan};
    const float zooms[] = {0.0f, -1.0f, 1e-30f, 1.0f, 3.0f, infinity, nan};
    const float offsets[] = {-1e30f, -0.5f, 0.0f, 0.7f, 1e30f, nan};
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {3, 7}};
    for (const auto& size : sizes) {
        HostImage source(size[0], size[1], 4);
        // Each value is its own index, so a red channel read from the source is a multiple of 4
        // below the value count.
        for (std::size_t i = 0; i < source.values.size(); ++i) {
            source.values[i] = static_cast<float>(i);
        }
        for (float ratio : ratios) {
            for (float zoom : zooms) {
                for (float offset : offsets) {
                    const VOR::MorvelaneModulesSettings settings =
                        regionOfInterest(ratio, zoom, offset, -offset, true);
                    // Preset to an error, so the check proves that the run wrote success.
                    cudaError_t initError = cudaErrorUnknown;
                    const HostImage working = runInitModule(source, settings, &initError);
                    ASSERT_EQ(initError, cudaSuccess);
                    for (std::size_t i = 0; i < working.values.size(); i += 4) {
                        ASSERT_EQ(std::fmod(working.values[i], 4.0f), 0.0f) << "not a source pixel";
                        ASSERT_LT(working.values[i], static_cast<float>(source.values.size()));
                    }
                    cudaError_t outError = cudaErrorUnknown;
                    // Only the output's error is checked here; its image is not.
                    runOutModule(working, source, settings, &outError);
                    ASSERT_EQ(outError, cudaSuccess);
                }
            }
        }
    }
}

} // namespace
