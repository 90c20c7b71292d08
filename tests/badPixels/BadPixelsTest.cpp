// One pixel holding a NaN, an infinity or a huge value, rendered through each look module and each
// input colour space: the output is finite everywhere and, beyond the reach of the module's blurs,
// equal bit for bit to the render of the same frame without the bad pixel. At the looks' own
// blur sizes, an extreme negative pixel changes its surroundings no farther than an extreme
// positive one.

#include "DefaultLook.h"
#include "DeviceFrame.h"
#include "PipelineRuns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 288;
constexpr int kBadX = kWidth / 2;
constexpr int kBadY = kHeight / 2;

// Chebyshev distance a blur of sigma reaches: a radius of 3 sigma rounded up, as the Gaussian
// helper takes it, and two pixels for its edge and interpolation steps.
int blurReach(double sigma) {
    return std::max(1, static_cast<int>(std::ceil(3.0 * sigma))) + 2;
}

// Small blurs, so that a frame of modest size has pixels beyond every module's reach.
constexpr double kDiffusionRadius = 0.8;
constexpr double kDiffusionSigmaRatio = 1.2;
constexpr double kFreqSepThreshold = 0.3;
const double kFreqSepBlurs[] = {17.0, 10.0, 4.0, 2.0, 0.9, 0.165};

void enableDiffusion(VOR::MorvelaneModulesSettings& s) {
    VOR::DiffusionModuleSettings& d = s.diffusion;
    d.enabled = true;
    d.radius = static_cast<float>(kDiffusionRadius);
    d.sigmaRatio = static_cast<float>(kDiffusionSigmaRatio);
    d.strength = 1.0f;
    d.weightRatio = 2.0f;
    d.enhanceEnabled = true;
    d.highlightSeparation = 3.0f;
    d.saturationBoost = 1.5f;
    d.colorTemp = 20.0f;
}

// The seven levels cascade: each blurs the one before.
int diffusionReach() {
    int reach = 0;
    for (int level = 0; level < 7; ++level) {
        reach += blurReach(kDiffusionRadius * std::pow(kDiffusionSigmaRatio, level));
    }
    return reach;
}

// Every band gain set, and the tone selection with a narrowness of 0, which weighs every pixel.
void enableFreqSep(VOR::MorvelaneModulesSettings& s) {
    VOR::FreqSepModuleSettings& f = s.freqSep;
    f.enabled = true;
    f.showZone = false;
    f.threshold = static_cast<float>(kFreqSepThreshold);
    f.blur1_32 = static_cast<float>(kFreqSepBlurs[0]);
    f.blur1_16 = static_cast<float>(kFreqSepBlurs[1]);
    f.blur1_8 = static_cast<float>(kFreqSepBlurs[2]);
    f.blur1_4 = static_cast<float>(kFreqSepBlurs[3]);
    f.blur1_2 = static_cast<float>(kFreqSepBlurs[4]);
    f.blur1_1 = static_cast<float>(kFreqSepBlurs[5]);
    f.gain1_32 = -0.3f;
    f.gain1_16 = 0.3f;
    f.gain1_8 = 1.0f;
    f.gain1_4 = -0.5f;
    f.gain1_2 = 1.0f;
    f.gain1_1 = 0.5f;
    f.toneSelectBool = true;
    f.toneSelectVal = 0.0f;
    f.lumaBlend = 0.5f;
}

// Each band is a blur of what the coarser splits left, so the six reaches add up.
int freqSepReach() {
    int reach = 0;
    for (const double blur : kFreqSepBlurs) {
        reach += blurReach(kFreqSepThreshold * blur);
    }
    return reach;
}

// Halation at the record's defaults.
void enableHalation(VOR::MorvelaneModulesSettings& s) {
    s.halation.enabled = true;
}

int halationReach() {
    return blurReach(VOR::HalationModuleSettings().spatialStrength);
}

// Grain at the record's defaults: the image reaches it only through the Sobel edges and their
// blur.
void enableGrain(VOR::MorvelaneModulesSettings& s) {
    s.grain.enabled = true;
}

int grainReach() {
    return 1 + blurReach(VOR::GrainModuleSettings().edgeBlur);
}

struct ModuleCase {
    const char* name;
    std::function<void(VOR::MorvelaneModulesSettings&)> enable;
    std::function<int()> reach;
};

const ModuleCase kModules[] = {
    {"diffusion", enableDiffusion, diffusionReach},
    {"spatialEqualizer", enableFreqSep, freqSepReach},
    {"halation", enableHalation, halationReach},
    {"grain", enableGrain, grainReach},
    {"allFour",
     [](VOR::MorvelaneModulesSettings& s) {
         enableDiffusion(s);
         enableFreqSep(s);
         enableHalation(s);
         enableGrain(s);
     },
     [] { return diffusionReach() + freqSepReach() + halationReach() + grainReach(); }},
};

const ModuleCase& allFour = kModules[4];

// Colour management off (code 0), or on with each of the seven camera colour spaces.
const int kColourSpaces[] = {0, 1, 2, 3, 4, 5, 6, 7};

VOR::MorvelaneModulesSettings settingsFor(const ModuleCase& module, int colourSpace) {
    VOR::MorvelaneModulesSettings settings = filledSettings();
    module.enable(settings);
    settings.globalSettings.cmsEnabled = colourSpace != 0;
    settings.globalSettings.cmsColorSpace = colourSpace;
    return settings;
}

struct BadValue {
    const char* name;
    float value;
};

const BadValue kBadValues[] = {
    {"NaN", std::numeric_limits<float>::quiet_NaN()},
    {"+inf", std::numeric_limits<float>::infinity()},
    {"-inf", -std::numeric_limits<float>::infinity()},
    {"1e30", 1e30f},
    {"-1e30", -1e30f},
    {"FLT_MAX", FLT_MAX},
    {"-FLT_MAX", -FLT_MAX},
    {"10", 10.0f},
    {"1000", 1000.0f},
};

// Smooth colours from deep shadow to bright highlights, as code values that every colour space
// decodes to finite light.
HostImage backgroundFrame() {
    HostImage frame(kWidth, kHeight, 4);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float u = static_cast<float>(x) / (kWidth - 1);
            const float v = static_cast<float>(y) / (kHeight - 1);
            frame.at(x, y, 0) = 0.1f + 0.8f * u;
            frame.at(x, y, 1) = 0.1f + 0.7f * v;
            frame.at(x, y, 2) = 0.5f + 0.3f * std::sin(0.05f * static_cast<float>(x + 2 * y));
            frame.at(x, y, 3) = 1.0f;
        }
    }
    return frame;
}

::testing::AssertionResult finiteEverywhere(const HostImage& image) {
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            for (int c = 0; c < image.channels; ++c) {
                if (!std::isfinite(image.at(x, y, c))) {
                    return ::testing::AssertionFailure() << "pixel " << x << "," << y << " channel "
                                                         << c << " is " << image.at(x, y, c);
                }
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// Every pixel farther than `reach` from the bad pixel, in either direction, has the same bits.
::testing::AssertionResult sameBeyondReach(const HostImage& damaged, const HostImage& clean,
                                           int reach) {
    int checked = 0;
    for (int y = 0; y < clean.height; ++y) {
        for (int x = 0; x < clean.width; ++x) {
            if (std::max(std::abs(x - kBadX), std::abs(y - kBadY)) <= reach) {
                continue;
            }
            ++checked;
            for (int c = 0; c < clean.channels; ++c) {
                const float a = damaged.at(x, y, c);
                const float b = clean.at(x, y, c);
                if (std::memcmp(&a, &b, sizeof(float)) != 0) {
                    return ::testing::AssertionFailure()
                           << "pixel " << x << "," << y << " channel " << c << " changed from " << b
                           << " to " << a << " (reach " << reach << ")";
                }
            }
        }
    }
    if (checked == 0) {
        return ::testing::AssertionFailure() << "no pixel lies beyond the reach " << reach;
    }
    return ::testing::AssertionSuccess();
}

cudaStream_t testStream() {
    static OwnedStream stream;
    return stream.get();
}

// One module in one colour space: a case of its own, so that the table spreads over processes.
struct TableCase {
    const ModuleCase* module;
    int colourSpace;
};

void PrintTo(const TableCase& c, std::ostream* out) {
    *out << c.module->name << " in colour space " << c.colourSpace;
}

std::string tableCaseName(const ::testing::TestParamInfo<TableCase>& info) {
    return std::string(info.param.module->name) + "_colourSpace" +
           std::to_string(info.param.colourSpace);
}

class BadPixels : public ::testing::TestWithParam<TableCase> {};

// The bad value in the three colour channels, and then in the alpha alone.
TEST_P(BadPixels, StayInsideTheBlurReachAndLeaveEveryValueFinite) {
    const ModuleCase& module = *GetParam().module;
    const int colourSpace = GetParam().colourSpace;
    const int reach = module.reach();
    const HostImage background = backgroundFrame();
    const VOR::MorvelaneModulesSettings settings = settingsFor(module, colourSpace);
    const HostImage clean = renderFrame(testStream(), background, settings);
    ASSERT_TRUE(finiteEverywhere(clean));
    for (const BadValue& bad : kBadValues) {
        for (const bool inAlpha : {false, true}) {
            SCOPED_TRACE(std::string(bad.name) + (inAlpha ? " in alpha" : " in colour"));
            HostImage source = background;
            if (inAlpha) {
                source.at(kBadX, kBadY, 3) = bad.value;
            } else {
                for (int c = 0; c < 3; ++c) {
                    source.at(kBadX, kBadY, c) = bad.value;
                }
            }
            const HostImage damaged = renderFrame(testStream(), source, settings);
            EXPECT_TRUE(finiteEverywhere(damaged));
            EXPECT_TRUE(sameBeyondReach(damaged, clean, reach));
        }
    }
}

// Bad values are bounded where they enter, before any module, so each module alone runs with
// colour management off and on once; all four together run with every colour space, those not
// run alone being the heavy part of the table (see CMakeLists.txt).
const int kOffAndOn[] = {0, 4};

std::vector<TableCase> moduleCases() {
    std::vector<TableCase> cases;
    for (const ModuleCase& module : kModules) {
        for (const int colourSpace : kOffAndOn) {
            cases.push_back({&module, colourSpace});
        }
    }
    return cases;
}

std::vector<TableCase> cameraColourSpaceCases() {
    std::vector<TableCase> cases;
    for (const int colourSpace : kColourSpaces) {
        if (std::find(std::begin(kOffAndOn), std::end(kOffAndOn), colourSpace) ==
            std::end(kOffAndOn)) {
            cases.push_back({&allFour, colourSpace});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryModule, BadPixels, ::testing::ValuesIn(moduleCases()), tableCaseName);
INSTANTIATE_TEST_SUITE_P(EveryCameraColourSpace, BadPixels,
                         ::testing::ValuesIn(cameraColourSpaceCases()), tableCaseName);

// The farthest Chebyshev distance from the bad pixel at which a colour channel differs by more
// than one 10-bit code value; -1 when none does.
int visibleReach(const HostImage& damaged, const HostImage& clean) {
    constexpr double kVisible = 1.0 / 1023.0;
    int reach = -1;
    for (int y = 0; y < clean.height; ++y) {
        for (int x = 0; x < clean.width; ++x) {
            for (int c = 0; c < 3; ++c) {
                if (std::fabs(static_cast<double>(damaged.at(x, y, c)) - clean.at(x, y, c)) >
                    kVisible) {
                    reach = std::max(reach, std::max(std::abs(x - kBadX), std::abs(y - kBadY)));
                }
            }
        }
    }
    return reach;
}

HostImage withBadPixel(const HostImage& background, float value) {
    HostImage source = background;
    for (int c = 0; c < 3; ++c) {
        source.at(kBadX, kBadY, c) = value;
    }
    return source;
}

// A module as a new instance has it, switched on, in one colour space.
struct LookSizeCase {
    const char* module;
    std::function<void(VOR::MorvelaneModulesSettings&)> enable;
    int colourSpace;
};

void PrintTo(const LookSizeCase& c, std::ostream* out) {
    *out << c.module << " in colour space " << c.colourSpace;
}

std::vector<LookSizeCase> lookSizeCases() {
    const std::pair<const char*, std::function<void(VOR::MorvelaneModulesSettings&)>> modules[] = {
        {"spatialEqualizer", [](VOR::MorvelaneModulesSettings& s) { s.freqSep.enabled = true; }},
        {"halation", [](VOR::MorvelaneModulesSettings& s) { s.halation.enabled = true; }},
        {"diffusion", [](VOR::MorvelaneModulesSettings& s) { s.diffusion.enabled = true; }},
        {"grain", [](VOR::MorvelaneModulesSettings& s) { s.grain.enabled = true; }},
        {"allFour",
         [](VOR::MorvelaneModulesSettings& s) {
             s.freqSep.enabled = s.halation.enabled = s.diffusion.enabled = s.grain.enabled = true;
         }},
    };
    std::vector<LookSizeCase> cases;
    for (const auto& [name, enable] : modules) {
        for (const int colourSpace : {0, 3}) {
            cases.push_back({name, enable, colourSpace});
        }
    }
    return cases;
}

class BadPixelsAtLookSizes : public ::testing::TestWithParam<LookSizeCase> {};

// A diffusion glow spreads a bright pixel over the whole frame by design, while nothing may
// spread a dark one farther than the pixels next to it. Without the working floor, -inf made all
// four modules together darken the frame by more than 0.01 up to 57 pixels away.
TEST_P(BadPixelsAtLookSizes, ExtremeNegativesReachNoFartherThanExtremePositives) {
    constexpr int kNeighbours = 2;
    const LookSizeCase& c = GetParam();
    const HostImage background = backgroundFrame();
    VOR::MorvelaneModulesSettings settings = VOR::defaultLookSettings();
    c.enable(settings);
    settings.globalSettings.cmsEnabled = c.colourSpace != 0;
    settings.globalSettings.cmsColorSpace = c.colourSpace;
    const HostImage clean = renderFrame(testStream(), background, settings);
    const int positiveReach = visibleReach(
        renderFrame(testStream(), withBadPixel(background, std::numeric_limits<float>::infinity()),
                    settings),
        clean);
    for (const float negative :
         {-std::numeric_limits<float>::infinity(), -1e30f, -FLT_MAX, -65504.0f}) {
        const int reach = visibleReach(
            renderFrame(testStream(), withBadPixel(background, negative), settings), clean);
        EXPECT_LE(reach, std::max(positiveReach, kNeighbours)) << negative;
        EXPECT_LE(reach, kNeighbours) << negative;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModule, BadPixelsAtLookSizes, ::testing::ValuesIn(lookSizeCases()),
                         [](const ::testing::TestParamInfo<LookSizeCase>& info) {
                             return std::string(info.param.module) + "_colourSpace" +
                                    std::to_string(info.param.colourSpace);
                         });

struct ParameterEdge {
    const char* what;
    std::function<void(VOR::MorvelaneModulesSettings&)> change;
};

// Every module on, with parameters at the ends of their ranges.
const ParameterEdge kParameterEdges[] = {
    {"strongest looks",
     [](VOR::MorvelaneModulesSettings& s) {
         s.diffusion.highlightSeparation = 10.0f;
         s.diffusion.saturationBoost = 2.0f;
         s.diffusion.colorTemp = 200.0f;
         s.freqSep.gain1_1 = s.freqSep.gain1_16 = s.freqSep.gain1_32 = 2.0f;
         s.freqSep.gain1_2 = s.freqSep.gain1_4 = s.freqSep.gain1_8 = 1.0f;
         s.freqSep.toneSelectVal = 200.0f;
         s.halation.deltaSat = s.halation.deltaBrightness = s.halation.highlightSeparation = 1.0f;
         s.halation.blend = 1.0f;
         s.grain.blend = 4.0f;
         s.grain.luma0 = s.grain.luma1 = s.grain.luma2 = s.grain.luma3 = s.grain.luma4 = 1.0f;
         s.grain.edgeBlend = -1.0f;
         s.grain.separationPivot = 0.0f;
     }},
    {"weakest looks",
     [](VOR::MorvelaneModulesSettings& s) {
         s.diffusion.saturationBoost = 0.5f;
         s.diffusion.colorTemp = -1.0e6f / 6500.0f;
         s.freqSep.gain1_1 = s.freqSep.gain1_16 = s.freqSep.gain1_32 = -2.0f;
         s.freqSep.gain1_2 = s.freqSep.gain1_4 = s.freqSep.gain1_8 = -1.0f;
         s.halation.deltaHue = -1.0f;
         s.halation.deltaBrightness = 0.0f;
         s.grain.edgeBlend = 1.0f;
     }},
    {"band display",
     [](VOR::MorvelaneModulesSettings& s) {
         s.freqSep.showZone = true;
         s.freqSep.showZoneInt = 6;
     }},
    {"halation zone display",
     [](VOR::MorvelaneModulesSettings& s) { s.halation.showSelection = true; }},
    {"grain colour display",
     [](VOR::MorvelaneModulesSettings& s) {
         s.grain.visuEnabled = true;
         s.grain.visualizeOptions = 2;
     }},
    {"grain edge display",
     [](VOR::MorvelaneModulesSettings& s) {
         s.grain.visuEnabled = true;
         s.grain.visualizeOptions = 3;
     }},
};

// Finite but extreme values everywhere, alpha included, in every channel's own order: whatever the
// stages make of them stays finite, for every module and colour space and at the ends of the
// parameter ranges.
TEST(BadPixelsFiniteInput, ExtremeFiniteFramesRenderFinite) {
    const float extremes[] = {65504.0f, -65504.0f, 1e30f,  -1e30f, FLT_MAX, -FLT_MAX,
                              1e-40f,   -0.0f,     0.414f, 1e10f,  -1e10f,  2.0f,
                              -2.0f,    1.5f,      0.0f,   FLT_MIN};
    constexpr int kCount = sizeof(extremes) / sizeof(extremes[0]);
    HostImage source(67, 45, 4);
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            for (int c = 0; c < 4; ++c) {
                source.at(x, y, c) = extremes[(x * (c + 1) + y * (3 * c + 5) + c) % kCount];
            }
        }
    }
    for (const ModuleCase& module : kModules) {
        for (const int colourSpace : kColourSpaces) {
            SCOPED_TRACE(std::string(module.name) + ", colour space " +
                         std::to_string(colourSpace));
            EXPECT_TRUE(finiteEverywhere(
                renderFrame(testStream(), source, settingsFor(module, colourSpace))));
        }
    }
    for (const ParameterEdge& edge : kParameterEdges) {
        for (const int colourSpace : kOffAndOn) {
            SCOPED_TRACE(std::string(edge.what) + ", colour space " + std::to_string(colourSpace));
            VOR::MorvelaneModulesSettings settings = settingsFor(allFour, colourSpace);
            edge.change(settings);
            EXPECT_TRUE(finiteEverywhere(renderFrame(testStream(), source, settings)));
        }
    }
}

} // namespace
