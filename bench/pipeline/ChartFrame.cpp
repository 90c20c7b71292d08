#include "ChartFrame.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// ACEScct code values of linear 0.0, 1.0 and 32.0.
constexpr float kBlack = 0.0729f;
constexpr float kDiffuseWhite = 0.5548f;
constexpr float kSpecular = 0.8402f;

constexpr int kPatchColumns = 6;
constexpr int kPatchRows = 4;
constexpr float kNoise = 0.004f;

struct Highlight {
    float x;
    float y;
    float radius;
};

// Positions and radii as fractions of the frame height, so every frame size shows the same scene.
const Highlight kHighlights[] = {
    {0.12f, 0.15f, 0.010f}, {0.80f, 0.22f, 0.025f}, {0.55f, 0.85f, 0.006f},
    {1.45f, 0.70f, 0.040f}, {0.30f, 0.60f, 0.015f},
};

// A hash of the pixel position: the same noise for every run and every peer.
float noiseAt(int x, int y, int channel) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^
                      static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(channel) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return (static_cast<float>(h & 0xffffu) / 65535.0f - 0.5f) * 2.0f * kNoise;
}

void background(float u, float v, float* rgb) {
    const float exposure = kBlack + 0.02f + u * (kDiffuseWhite - kBlack);
    const float hue = 6.2831853f * v;
    for (int c = 0; c < 3; ++c) {
        rgb[c] = exposure + 0.04f * std::cos(hue - 2.0943951f * static_cast<float>(c));
    }
}

// Saturated patches in the middle band of the frame, each a hue at one of two exposures.
bool patch(float u, float v, float* rgb) {
    if (u < 0.2f || u >= 0.8f || v < 0.3f || v >= 0.7f) {
        return false;
    }
    const int column = static_cast<int>((u - 0.2f) / 0.6f * kPatchColumns);
    const int row = static_cast<int>((v - 0.3f) / 0.4f * kPatchRows);
    const float hue = 6.2831853f * static_cast<float>(column) / kPatchColumns;
    const float level = row % 2 == 0 ? 0.38f : 0.48f;
    const float chroma = row < 2 ? 0.12f : 0.06f;
    for (int c = 0; c < 3; ++c) {
        rgb[c] = level + chroma * std::cos(hue - 2.0943951f * static_cast<float>(c));
    }
    return true;
}

// Soft-edged discs, warm like practical lights.
void highlights(float x, float y, float* rgb) {
    for (const Highlight& light : kHighlights) {
        const float dx = x - light.x;
        const float dy = y - light.y;
        const float falloff = std::exp(-(dx * dx + dy * dy) / (light.radius * light.radius));
        const float warm[] = {1.0f, 0.97f, 0.92f};
        for (int c = 0; c < 3; ++c) {
            rgb[c] = std::fmax(rgb[c], kSpecular * warm[c] * falloff);
        }
    }
}

} // namespace

std::vector<float> chartFrame(int width, int height) {
    std::vector<float> values(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            float rgb[3];
            if (!patch(u, v, rgb)) {
                background(u, v, rgb);
            }
            highlights(u * width / height, v, rgb);
            float* pixel = &values[(static_cast<std::size_t>(y) * width + x) * 4];
            for (int c = 0; c < 3; ++c) {
                pixel[c] = rgb[c] + noiseAt(x, y, c);
            }
            pixel[3] = 1.0f;
        }
    }
    return values;
}
