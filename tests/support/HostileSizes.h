#pragma once

// Frame sizes that catch indexing, tiling and edge faults: a single pixel, a single row and a
// single column, an odd size smaller than a block, and odd sizes either side of a block multiple.

#include <string>

struct FrameSize {
    int width;
    int height;
};

inline constexpr FrameSize kHostileSizes[] = {{1, 1}, {1, 37}, {37, 1}, {3, 7}, {127, 129}};

inline std::string sizeText(const FrameSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}
