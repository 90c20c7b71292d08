#pragma once

#include <cstddef>
#include <vector>

namespace ofxhost {

// A float RGBA picture in OpenFX order: row 0 is the bottom row, rows tightly packed. Its
// bottom-left pixel sits at (originX, originY) in the frame's pixel coordinates, so a picture
// smaller than the frame (an EXR data window) keeps its place.
struct Frame {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    std::vector<float> pixels;

    Frame() = default;
    Frame(int frameWidth, int frameHeight)
        : width(frameWidth), height(frameHeight),
          pixels(static_cast<std::size_t>(frameWidth) * frameHeight * 4, 0.0f) {}

    float* pixel(int x, int y) {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
    const float* pixel(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
    }
};

} // namespace ofxhost
