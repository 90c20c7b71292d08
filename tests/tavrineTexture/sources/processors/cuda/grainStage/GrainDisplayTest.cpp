/*
 * Renders small synthetic frames through the grain stage with a visualisation option on and checks
 * every pixel against double-precision reference helpers. The first test covers the displays that
 * draw a base colour, using a solid grey, a horizontal gradient and a colour. The other two cover
 * the edge-gradient display, whose shade follows the edge mask of a vertical step and, with an
 * edge blur, spreads to columns away from the step. Each case changes a settings copy, calls
 * renderWithGrain and reads back its working image.
 */
#include "GrainReference.h"
#include "GrainRuns.h"
#include "processors/cuda/CudaGrainPixel.cuh"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// With no grain the displays show their base colour, alpha 1, whatever the image.
TEST(GrainDisplay, VisualisationsShowTheirBaseColour) {
    constexpr int kWidth = 45;
    constexpr int kHeight = 20;
    const HostImage source = acescctFrame(kWidth, kHeight, 0.3f);
    VOR::MorvelaneModulesSettings settings = grainOnlySettings();
    // Blend 0 removes the grain amount, so only the display's own colour can reach the working
    // image.
    settings.grain.blend = 0.0f;
    settings.grain.visuEnabled = true;

    struct Display {
        int option;
        float solid;
        std::function<Rgb(int x, int y)> expected;
    };
    // The expected grey is the code taken to linear and back to ACEScct, used on all three
    // channels.
    const auto greyCode = [](double code) {
        const double c = referenceLinToAcescct(referenceAcescctToLin(code));
        return Rgb{c, c, c};
    };
    const Display displays[] = {
        {kGrainVisuSolidGrey, 0.3f, [&](int, int) { return greyCode(0.3f); }},
        {kGrainVisuGradient, 0.0f,
         [&](int x, int) { return greyCode(referenceGradientCode(x, kWidth)); }},
        {kGrainVisuSolidColor, 0.6f,
         [&](int x, int y) {
             // The expected colour is built in linear from the pixel position and the solid value
             // 0.6, then each channel goes to ACEScct on its own.
             const Rgb linear = referenceFadingHueColor(x, y, kWidth, kHeight, 0.6f);
             return Rgb{referenceLinToAcescct(linear[0]), referenceLinToAcescct(linear[1]),
                        referenceLinToAcescct(linear[2])};
         }},
    };
    for (const Display& display : displays) {
        SCOPED_TRACE("option " + std::to_string(display.option));
        settings.grain.visualizeOptions = display.option;
        // Each display gets its own visuSolid; the gradient passes 0 because its expectation
        // depends only on x.
        settings.grain.visuSolid = display.solid;
        const HostImage working = renderWithGrain(source, settings).working;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgb expected = display.expected(x, y);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NEAR(working.at(x, y, c), expected[c], 1e-4)
                        << "pixel " << x << "," << y << " channel " << c;
                }
                // Alpha is compared exactly, not within the colour tolerance.
                ASSERT_EQ(working.at(x, y, 3), 1.0f);
            }
        }
    }
}

// A vertical step in the image: the edge mask is the Sobel gradient of the linear luma, 4 x the
// step on the two columns beside it and 0 elsewhere; the edge blur of sigma 0.1 barely touches it.
TEST(GrainDisplay, EdgeGradientDisplayShowsTheEdgeFactor) {
    constexpr int kWidth = 16;
    constexpr int kHeight = 6;
    // The right-hand value starts at column 9, so columns 8 and 9 are the two that straddle the
    // step.
    constexpr int kStep = 9;
    struct StepCase {
        const char* what;
        float left;
        float right;
        float edgeBlend;
    };
    const StepCase steps[] = {
        {"a strong edge doubles the grain", 0.3f, 0.5f, -1.0f},
        {"a gentle edge takes some away", 0.40f, 0.42f, 0.4f},
        {"blend 0 ignores edges", 0.3f, 0.5f, 0.0f},
    };
    for (const StepCase& step : steps) {
        SCOPED_TRACE(step.what);
        HostImage source(kWidth, kHeight, 4);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const float code = x < kStep ? step.left : step.right;
                source.at(x, y, 0) = source.at(x, y, 1) = source.at(x, y, 2) = code;
                // Alpha 0.3 rather than 1 lets the test see that this display passes the image's
                // alpha through.
                source.at(x, y, 3) = 0.3f;
            }
        }
        VOR::MorvelaneModulesSettings settings = strongGrainSettings();
        settings.grain.visuEnabled = true;
        settings.grain.visualizeOptions = kGrainVisuEdgeGradient;
        settings.grain.edgeBlend = step.edgeBlend;
        const HostImage working = renderWithGrain(source, settings).working;
        // The step is a one-column jump in linear luma, repeated in every row, so the Sobel
        // weights 1, 2, 1 sum to 4 and every row, top and bottom included, expects 4 x the linear
        // difference there.
        const double edge =
            4.0 * (referenceAcescctToLin(step.right) - referenceAcescctToLin(step.left));
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool besideStep = x == kStep - 1 || x == kStep;
                // The expected shade is 0.484 times the reference edge factor; columns off the
                // step use an edge of 0.
                const double shade =
                    0.484 * referenceEdgeFactor(besideStep ? edge : 0.0, step.edgeBlend);
                for (int c = 0; c < 3; ++c) {
                    ASSERT_NEAR(working.at(x, y, c), shade, 1e-4)
                        << "pixel " << x << "," << y << " channel " << c;
                }
                ASSERT_EQ(working.at(x, y, 3), 0.3f) << "the image's alpha stays";
            }
        }
    }
}

// "grain edge blur" spreads the edge mask: pixels a few columns from a step lose grain too.
TEST(GrainDisplay, EdgeBlurSpreadsTheEdge) {
    constexpr int kWidth = 24;
    constexpr int kHeight = 4;
    constexpr int kStep = 12;
    HostImage source(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float code = x < kStep ? 0.3f : 0.5f;
            source.at(x, y, 0) = source.at(x, y, 1) = source.at(x, y, 2) = code;
            source.at(x, y, 3) = 1.0f;
        }
    }
    VOR::MorvelaneModulesSettings settings = strongGrainSettings();
    settings.grain.visuEnabled = true;
    settings.grain.visualizeOptions = kGrainVisuEdgeGradient;
    // With edgeBlend 0.4 an edge lowers the shade below the no-edge value 0.484, which is what the
    // blurred render must show.
    settings.grain.edgeBlend = 0.4f;
    const HostImage sharp = renderWithGrain(source, settings).working;
    // Only edgeBlur differs between the two renders, so any change at the checked columns comes
    // from the blur.
    settings.grain.edgeBlur = 3.0f;
    const HostImage blurred = renderWithGrain(source, settings).working;
    // Columns 8 and 15 lie three columns outside the edge columns 11 and 12: the sharp mask leaves
    // them at 0.484, and a blur of 3 must lower them by more than 1e-3.
    for (const int x : {kStep - 4, kStep + 3}) {
        EXPECT_NEAR(sharp.at(x, 1, 0), 0.484f, 1e-6f) << "column " << x;
        EXPECT_LT(blurred.at(x, 1, 0), 0.484f - 1e-3f) << "column " << x;
    }
}

} // namespace
