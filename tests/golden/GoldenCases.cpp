#include "GoldenCases.h"

#include "CommandLine.h"
#include "RenderCommand.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace golden {

namespace {

constexpr int kChartWidth = 64;
constexpr int kChartHeight = 40;
constexpr int kBandHeight = 10;

// ACEScct from linear (Academy S-2016-001).
float acescct(double linear) {
    if (linear <= 0.0078125) {
        return static_cast<float>(10.5402377416545 * linear + 0.0729055341958355);
    }
    return static_cast<float>((std::log2(linear) + 9.72) / 17.52);
}

struct Linear {
    double r;
    double g;
    double b;
};

// Bottom band: a grey ramp from -0.02 to 16, dense in the shadows.
Linear greyRamp(int x) {
    const double t = static_cast<double>(x) / (kChartWidth - 1);
    const double grey = 16.02 * t * t * t - 0.02;
    return {grey, grey, grey};
}

// Eight patches of eight columns, brighter towards the top of the band; the last two lie outside
// the gamut, one with a negative component.
Linear colourPatch(int x, int row) {
    static const Linear kPatches[] = {
        {1.0, 0.02, 0.02}, {0.02, 1.0, 0.02}, {0.02, 0.02, 1.0}, {0.02, 1.0, 1.0},
        {1.0, 0.02, 1.0},  {1.0, 1.0, 0.02},  {1.2, 0.3, -0.05}, {-0.03, 0.08, 1.4},
    };
    const Linear& patch = kPatches[x / 8];
    const double level = 0.05 * std::pow(2.0, row * 0.6);
    return {patch.r * level, patch.g * level, patch.b * level};
}

// Small highlights of 16, 4 and 1.5 on a dark ground.
Linear highlights(int x, int row) {
    const int spots[][3] = {{8, 4, 16}, {24, 5, 4}, {40, 4, 16}, {52, 6, 1}};
    for (const auto& spot : spots) {
        if (std::abs(x - spot[0]) <= 1 && std::abs(row - spot[1]) <= 1) {
            const double value = spot[2] == 1 ? 1.5 : spot[2];
            return {value, value * 0.9, value * 0.8};
        }
    }
    return {0.02, 0.02, 0.025};
}

// Top band: a hue sweep at mid grey, more saturated towards the top.
Linear hueSweep(int x, int row) {
    const double hue = 6.0 * x / kChartWidth;
    const double saturation = (row + 1) / static_cast<double>(kBandHeight);
    const auto channel = [hue, saturation](double offset) {
        const double distance = std::fabs(std::fmod(hue + offset, 6.0) - 3.0);
        const double pure = std::clamp(distance - 1.0, 0.0, 1.0);
        return 0.18 * (1.0 - saturation + saturation * pure * 2.0);
    };
    return {channel(0.0), channel(4.0), channel(2.0)};
}

} // namespace

const std::vector<GoldenCase>& goldenCases() {
    static const std::vector<GoldenCase> cases = {
        {"look-16mm-fine-grain", {"preset_global=[ZOV] 16mm Fine Grain"}},
        {"look-35mm-subtle-texture", {"preset_global=[ZOV] 35mm Subtle Texture"}},
        {"look-soft-diffusion", {"preset_global=[ZOV] Soft Diffusion"}},
        {"look-strong-halation", {"preset_global=[ZOV] Strong Halation"}},
        // Every gain is 0 by default, which would leave the frame as it is.
        {"module-spatial-equalizer",
         {"freqSep_enabled=true", "freqSep_gain1_1=1", "freqSep_gain1_4=-0.5",
          "freqSep_gain1_32=0.8"}},
        {"module-halation", {"halation_enabled=true"}},
        {"module-diffusion", {"diffusion_enabled=true"}},
        {"module-grain", {"grain_enabled=true"}},
    };
    return cases;
}

ofxhost::Frame chart() {
    ofxhost::Frame frame(kChartWidth, kChartHeight);
    for (int y = 0; y < kChartHeight; ++y) {
        const int row = y % kBandHeight;
        for (int x = 0; x < kChartWidth; ++x) {
            Linear linear{};
            switch (y / kBandHeight) {
            case 0:
                linear = greyRamp(x);
                break;
            case 1:
                linear = colourPatch(x, row);
                break;
            case 2:
                linear = highlights(x, row);
                break;
            default:
                linear = hueSweep(x, row);
                break;
            }
            float* pixel = frame.pixel(x, y);
            pixel[0] = acescct(linear.r);
            pixel[1] = acescct(linear.g);
            pixel[2] = acescct(linear.b);
            pixel[3] = 1.0f;
        }
    }
    return frame;
}

std::string goldenPath(const std::string& name) {
    return std::string(GOLDEN_DIR) + "/" + name + ".exr";
}

void renderCase(const GoldenCase& goldenCase, const std::string& chartFile,
                const std::string& outputFile) {
    ofxhost::command::RenderOptions options;
    options.bundle = MORVELANE_BUNDLE;
    options.input = chartFile;
    options.output = outputFile;
    for (const std::string& setting : goldenCase.settings) {
        const std::size_t equals = setting.find('=');
        options.assignments.push_back(
            {setting.substr(0, equals), setting.substr(equals + 1), true});
    }
    std::ostringstream messages;
    ofxhost::command::runRender(options, messages);
    if (!messages.str().empty()) {
        throw std::runtime_error(goldenCase.name + ": " + messages.str());
    }
}

} // namespace golden
