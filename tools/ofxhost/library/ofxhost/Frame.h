#pragma once

#include <cstddef>
#include <vector>

namespace ofxhost {

// A float RGBA picture in OpenFX order: row 0 is the bottom row, rows tightly packed.
struct Frame {
    int width = 0;
    int height = 0;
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
