/*
 * Checks the grain stage's final kernel, run through runGrainExec, against referenceGrainPixel, a
 * double-precision model that pixelInputs feeds one pixel at a time. execInputs builds seeded
 * random working, edge and noise images. Each entry of kExecCases edits the grain part of
 * grainOnlySettings for one feature or display, and each is run at every size from 1x1 up. Further
 * tests check a zero blend and writing straight into the frame against the output module applied
 * to the working image. The last test feeds non-finite and huge inputs.
 */
#include "GrainReference.h"
#include "GrainRuns.h"
#include "TransformRuns.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "processors/cuda/CudaGrainPixel.cuh"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <random>
#include <string>

namespace {

// What the final kernel reads: a working image in ACEScct whose linear values spread over every
// zone, black and negative values included, an edge mask from none to beyond a full edge, and two
// grain images of standard normal noise.
struct ExecInputs {
    HostImage working;
    HostImage edges;
    HostImage regular;
    HostImage large;
};

// The generator is seeded, so one seed always gives the same images; the order of draws inside the
// loops fixes every value, so reordering the loops changes all four images.
ExecInputs execInputs(int width, int height, unsigned seed) {
    ExecInputs in{HostImage(width, height, 4), HostImage(width, height, 1),
                  HostImage(width, height, 4), HostImage(width, height, 4)};
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> stops(-9.0f, 4.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                // One value in eight is black or below.
                const float linear = std::exp2(stops(generator)) * 0.18f;
                in.working.at(x, y, c) = static_cast<float>(
                    referenceLinToAcescct(unit(generator) < 0.125f ? -0.3f * linear : linear));
                in.regular.at(x, y, c) = noise(generator);
                in.large.at(x, y, c) = noise(generator);
            }
            // The working alpha is random in [0, 1); both noise images get alpha 1.
            in.working.at(x, y, 3) = unit(generator);
            in.regular.at(x, y, 3) = in.large.at(x, y, 3) = 1.0f;
            in.edges.at(x, y, 0) = 1.5f * unit(generator);
        }
    }
    return in;
}

// The reference takes the colour in linear, so the three colour channels are converted from
// ACEScct while alpha passes unchanged; edge is the mask's single channel.
GrainPixelInputs pixelInputs(const ExecInputs& in, int x, int y) {
    GrainPixelInputs pixel{};
    pixel.x = x;
    pixel.y = y;
    pixel.width = in.working.width;
    pixel.height = in.working.height;
    for (int c = 0; c < 4; ++c) {
        pixel.image[c] =
            c < 3 ? referenceAcescctToLin(in.working.at(x, y, c)) : in.working.at(x, y, c);
        pixel.regular[c] = in.regular.at(x, y, c);
        pixel.large[c] = in.large.at(x, y, c);
    }
    pixel.edge = in.edges.at(x, y, 0);
    return pixel;
}

// change edits only the grain settings, starting from those of grainOnlySettings.
struct ExecCase {
    const char* what;
    std::function<void(VOR::GrainModuleSettings&)> change;
};

// Sets a nonzero blend and every luma amount, so the cases built on it show grain across the whole
// luma range.
void strongGrain(VOR::GrainModuleSettings& grain) {
    grain.blend = 0.4f;
    grain.luma0 = 0.1f;
    grain.luma1 = 0.08f;
    grain.luma2 = 0.06f;
    grain.luma3 = 0.09f;
    grain.luma4 = 0.1f;
}

// Turns one display on; solid is the value handed to visuSolid for that display.
void visualize(VOR::GrainModuleSettings& grain, int option, float solid) {
    grain.visuEnabled = true;
    grain.visualizeOptions = option;
    grain.visuSolid = solid;
}

// Cases without strongGrain keep the default amounts from grainOnlySettings.
const ExecCase kExecCases[] = {
    {"parameter defaults", [](auto&) {}},
    {"strong grain", [](auto& g) { strongGrain(g); }},
    {"coupled channels",
     [](auto& g) {
         strongGrain(g);
         g.channelMix = 0.5f;
     }},
    {"no curated colour",
     [](auto& g) {
         strongGrain(g);
         g.curatedBlend = 0.0f;
     }},
    {"half curated colour",
     [](auto& g) {
         strongGrain(g);
         g.curatedBlend = 0.5f;
     }},
    {"advanced colours",
     [](auto& g) {
         strongGrain(g);
         g.tetraHueR = g.tetraHueG = g.tetraHueB = g.tetraHueC = g.tetraHueM = g.tetraHueY = 0.0f;
         g.tetraSatR = g.tetraSatG = g.tetraSatB = g.tetraSatC = g.tetraSatM = g.tetraSatY = 1.0f;
     }},
    {"hues far off",
     [](auto& g) {
         strongGrain(g);
         g.tetraHueR = -1.0f;
         g.tetraHueG = 1.0f;
         g.tetraHueC = -0.7f;
         g.tetraSatM = 0.0f;
     }},
    {"grey grain",
     [](auto& g) {
         strongGrain(g);
         g.globalSat = 0.0f;
     }},
    {"double saturation",
     [](auto& g) {
         strongGrain(g);
         g.globalSat = 2.0f;
     }},
    {"edges add grain",
     [](auto& g) {
         strongGrain(g);
         g.edgeBlend = -1.0f;
     }},
    {"edges remove grain",
     [](auto& g) {
         strongGrain(g);
         g.edgeBlend = 1.0f;
     }},
    {"pivot 0",
     [](auto& g) {
         strongGrain(g);
         g.separationPivot = 0.0f;
     }},
    {"largest pivot",
     [](auto& g) {
         strongGrain(g);
         g.separationPivot = 0.4f;
     }},
    {"solid grey", [](auto& g) { visualize(g, kGrainVisuSolidGrey, 0.3f); }},
    {"gradient",
     [](auto& g) {
         strongGrain(g);
         visualize(g, kGrainVisuGradient, 0.0f);
     }},
    {"solid colour",
     [](auto& g) {
         strongGrain(g);
         visualize(g, kGrainVisuSolidColor, 0.25f);
     }},
    {"solid colour, another hue", [](auto& g) { visualize(g, kGrainVisuSolidColor, 0.8f); }},
    {"edge gradient",
     [](auto& g) {
         g.edgeBlend = 0.7f;
         visualize(g, kGrainVisuEdgeGradient, 0.0f);
     }},
    {"edge gradient adding grain",
     [](auto& g) {
         g.edgeBlend = -1.0f;
         visualize(g, kGrainVisuEdgeGradient, 0.0f);
     }},
    {"an option beyond the list shows the image",
     [](auto& g) {
         strongGrain(g);
         // Option 7 is past the named display options; the case name records that the image is
         // expected, as the reference gives it.
         visualize(g, 7, 0.5f);
     }},
};

struct ExecSize {
    int width;
    int height;
};

// Single-pixel, single-row and single-column sizes put pixels against the image border on several
// sides.
const ExecSize kExecSizes[] = {{1, 1}, {2, 1}, {1, 6}, {13, 7}, {40, 9}};

TEST(GrainExec, MatchesTheDoublePrecisionModel) {
    for (const ExecCase& testCase : kExecCases) {
        for (const ExecSize& size : kExecSizes) {
            SCOPED_TRACE(std::string(testCase.what) + ", " + std::to_string(size.width) + "x" +
                         std::to_string(size.height));
            VOR::MorvelaneModulesSettings settings = grainOnlySettings();
            testCase.change(settings.grain);
            // Seed 5 for every case and size, so cases differ only in their settings.
            const ExecInputs in = execInputs(size.width, size.height, 5);
            const HostImage result =
                runGrainExec(in.working, in.edges, in.regular, in.large, settings);
            for (int y = 0; y < size.height; ++y) {
                for (int x = 0; x < size.width; ++x) {
                    const Rgba expected =
                        referenceGrainPixel(pixelInputs(in, x, y), settings.grain);
                    for (int c = 0; c < 4; ++c) {
                        // The 2e-4 absolute tolerance covers the kernel's float against the
                        // reference's double on colour and alpha alike.
                        ASSERT_NEAR(result.at(x, y, c), expected[c], 2e-4)
                            << "pixel " << x << "," << y << " channel " << c;
                    }
                }
            }
        }
    }
}

// Where the amount is 0 the pixel is the working image, with alpha 1.
TEST(GrainExec, WithoutGrainReturnsTheImageToAcescct) {
    VOR::MorvelaneModulesSettings settings = grainOnlySettings();
    // Blend 0 removes the grain.
    settings.grain.blend = 0.0f;
    const ExecInputs in = execInputs(11, 5, 9);
    const HostImage result = runGrainExec(in.working, in.edges, in.regular, in.large, settings);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 11; ++x) {
            for (int c = 0; c < 3; ++c) {
                // The tight 2e-6 tolerance holds because the colour only goes to linear and back,
                // with no grain added.
                EXPECT_NEAR(result.at(x, y, c), in.working.at(x, y, c), 2e-6)
                    << "pixel " << x << "," << y << " channel " << c;
            }
            EXPECT_EQ(result.at(x, y, 3), 1.0f);
        }
    }
}

// The look's last kernel writes the frame itself: the bits of the kernel into the working image
// and the output transform after it, colour-managed or not, with a region of interest's bands shown
// or not, with a transparent source, natively and emulated.
TEST(GrainExec, IntoTheFrameIsTheOutputTransformOfItsWorkingImage) {
    // Takes a look by value and replaces only its grain settings, so its colour management or
    // region of interest stays.
    const auto withGrain = [](VOR::MorvelaneModulesSettings settings) {
        settings.grain = grainOnlySettings().grain;
        return settings;
    };
    const VOR::MorvelaneModulesSettings looks[] = {
        grainOnlySettings(), withGrain(colourManaged(3, true)),
        withGrain(regionOfInterest(2.0f, 1.2f, 0.1f, 0.0f, true))};
    const ExecInputs in = execInputs(13, 9, 31);
    const HostImage source = patternImage(13, 9, 4, 33, false);
    for (bool cpuForms : {true, false}) {
        // ScopedCpuForms selects native or emulated forms for the scope of one pass.
        const gpuRuntime::ScopedCpuForms forms(cpuForms);
        for (std::size_t look = 0; look < std::size(looks); ++look) {
            SCOPED_TRACE("look " + std::to_string(look) + (cpuForms ? ", native" : ", emulated"));
            const HostImage working =
                runGrainExec(in.working, in.edges, in.regular, in.large, looks[look]);
            // The comparison is bit-for-bit, not near: the frame path must equal running the
            // kernel into a working image and then the output module.
            EXPECT_TRUE(identicalBits(runGrainExecToFrame(in.working, in.edges, in.regular,
                                                          in.large, looks[look], source),
                                      runOutModule(working, source, looks[look])));
        }
    }
}

// NaNs, infinities, huge and denormal values in the image and the edges: no fault, alpha 1, and
// every pixel whose own colour is finite and not huge comes out finite, whatever its edge (the
// edge blur spreads a NaN to the neighbours of a NaN pixel).
TEST(GrainExec, HostileInputsStayInTheirPixels) {
    constexpr int kWidth = 17;
    constexpr int kHeight = 11;
    const HostImage working = patternImage(kWidth, kHeight, 4, 21, true);
    HostImage edges = patternImage(kWidth, kHeight, 1, 22, true);
    // fabs makes the edges non-negative, but a NaN stays NaN.
    for (float& e : edges.values) {
        e = std::fabs(e);
    }
    // Only the two noise images are taken from execInputs; the hostile images replace its working
    // image and edges.
    ExecInputs in = execInputs(kWidth, kHeight, 23);
    for (const char* what : {"parameter defaults", "strong grain"}) {
        SCOPED_TRACE(what);
        VOR::MorvelaneModulesSettings settings = grainOnlySettings();
        if (std::string(what) == "strong grain") {
            strongGrain(settings.grain);
        }
        const HostImage result = runGrainExec(working, edges, in.regular, in.large, settings);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // A pixel counts as ordinary only if all three colour channels are finite and
                // below 1e6 in magnitude; other pixels are checked for alpha alone.
                bool finiteInput = true;
                for (int c = 0; c < 3; ++c) {
                    finiteInput = finiteInput && std::isfinite(working.at(x, y, c)) &&
                                  std::fabs(working.at(x, y, c)) < 1.0e6f;
                }
                for (int c = 0; c < 3 && finiteInput; ++c) {
                    EXPECT_TRUE(std::isfinite(result.at(x, y, c)))
                        << "pixel " << x << "," << y << " channel " << c;
                }
                // Alpha 1 is required for every pixel, hostile or not.
                EXPECT_EQ(result.at(x, y, 3), 1.0f);
            }
        }
    }
}

} // namespace
