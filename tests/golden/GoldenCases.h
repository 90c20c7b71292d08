#pragma once

// The golden looks: the four factory looks and each look module alone, rendered on a small
// chart through the host and the ofxhost renderer on the CPU backend. The images live beside
// this file; RegenerateGoldens writes them anew on purpose (scripts/regenerate-goldens.sh).

#include "ofxhost/Frame.h"

#include <string>
#include <vector>

namespace golden {

struct GoldenCase {
    // Also the image's file name, without ".exr".
    std::string name;
    // ofxhost render --set assignments, NAME=VALUE.
    std::vector<std::string> settings;
};

const std::vector<GoldenCase>& goldenCases();

// 64x40 ACEScct values (what the effect expects with its colour management off) of a linear
// chart: a grey ramp from slightly negative to 16, saturated and out-of-gamut colours, small
// highlights up to 16 on a dark ground, and a hue sweep.
ofxhost::Frame chart();

// Where the chart and the golden images are kept.
std::string goldenPath(const std::string& name);

// Renders the case on the chart file into the output file, as `ofxhost render` does.
void renderCase(const GoldenCase& goldenCase, const std::string& chartFile,
                const std::string& outputFile);

} // namespace golden
