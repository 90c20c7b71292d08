/*
 * Checks the CUDA halation kernel alone against a double-precision reference, one pixel at a time.
 * Each labelled case edits only the halation settings on top of the halation-on defaults, and
 * every case runs at five frame sizes, from a single pixel through a single row and a single
 * column to 33x35. The frame and its blur are two independent seeded patterns, so the kernel is
 * fed blur values that no real blur of the frame would give.
 */
#include "Comparisons.h"
#include "GpuTestImages.h"
#include "HalationReference.h"
#include "HalationStageRig.h"

#include "processors/cuda/CudaHalationStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

// A named change to the halation settings; the name goes into the failure trace.
struct KernelCase {
    const char* what;
    std::function<void(VOR::HalationModuleSettings&)> change;
};

const KernelCase kKernelCases[] = {
    {"defaults", [](VOR::HalationModuleSettings&) {}},
    {"glow alone", [](auto& h) { h.showSelection = true; }},
    {"no blend", [](auto& h) { h.blend = 0.0f; }},
    {"no highlight separation", [](auto& h) { h.highlightSeparation = 0.0f; }},
    {"full separation, glow alone",
     [](auto& h) {
         h.highlightSeparation = 1.0f;
         h.showSelection = true;
     }},
    {"black tint", [](auto& h) { h.deltaBrightness = 0.0f; }},
    {"grey tint", [](auto& h) { h.deltaSat = 0.0f; }},
    {"fully saturated bright tint",
     [](auto& h) {
         h.deltaSat = 1.0f;
         h.deltaBrightness = 1.0f;
     }},
    {"hue -1", [](auto& h) { h.deltaHue = -1.0f; }},
    {"hue -0.7", [](auto& h) { h.deltaHue = -0.7f; }},
    {"hue -0.4", [](auto& h) { h.deltaHue = -0.4f; }},
    {"hue 0.2", [](auto& h) { h.deltaHue = 0.2f; }},
    {"hue 0.45", [](auto& h) { h.deltaHue = 0.45f; }},
    {"hue 0.7, saturated",
     [](auto& h) {
         h.deltaHue = 0.7f;
         h.deltaSat = 1.0f;
     }},
    {"hue 1", [](auto& h) { h.deltaHue = 1.0f; }},
    {"half blend, hue -0.9, glow alone",
     [](auto& h) {
         h.blend = 0.5f;
         h.deltaHue = -0.9f;
         h.showSelection = true;
     }},
};

struct Size {
    int width;
    int height;
};

// Hostile linear frames and blurs, in every sextant of the tint's hue, against the double-precision
// definition; the result is ACEScct with alpha 1.
TEST(HalationKernel, FollowsTheDefinitionOnHostileValues) {
    // Degenerate and odd sizes: one pixel, one column, one row, and two odd rectangles.
    const Size sizes[] = {{1, 1}, {1, 5}, {5, 1}, {3, 7}, {33, 35}};
    for (const KernelCase& testCase : kKernelCases) {
        // Fresh settings for each case, so one case's change never carries into the next.
        VOR::MorvelaneModulesSettings settings = halationSettings();
        testCase.change(settings.halation);
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(testCase.what) + ", " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            const HostImage linearFrame = patternImage(size.width, size.height, 4, 31u, true);
            // A different seed from the frame's, so the blur is not a copy of the frame.
            const HostImage blurred = patternImage(size.width, size.height, 4, 32u, true);
            const HostImage result = runHalationKernel(linearFrame, blurred, settings);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    const HalationResult expected = referenceHalation(
                        rgbAt(linearFrame, x, y), rgbAt(blurred, x, y), settings.halation);
                    for (int c = 0; c < 3; ++c) {
                        // Each colour channel must fall within a tolerance derived from the
                        // reference's own result; the first miss stops the test, and the message
                        // gives the case, size, pixel and channel.
                        ASSERT_TRUE(closeTo(result.at(x, y, c), expected.acescct[c],
                                            halationTolerance(expected, c, 4e-6)))
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                    // Alpha is compared exactly, not within a tolerance.
                    ASSERT_EQ(result.at(x, y, 3), 1.0f);
                }
            }
        }
    }
}

} // namespace
