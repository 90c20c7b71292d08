#pragma once

#include <vector>

// The device colour functions run over a list of values on the CPU backend.

// decodeCamera and encodeCamera of one colour-space code, each on every value.
struct CurveResults {
    std::vector<float> decoded;
    std::vector<float> encoded;
};
CurveResults runCameraCurves(int code, const std::vector<float>& values);

// acesGamutCompress on each colour (three floats per colour).
std::vector<float> runGamutCompression(const std::vector<float>& colours);
