// Prints the thread blocks the kernels are launched with and the largest dynamic shared memory a
// segment pass is given, one "name value" line each, for the CUDA build's resource check.

#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <cstdio>

namespace {

unsigned threadsOf(dim3 block) {
    return block.x * block.y * block.z;
}

} // namespace

int main() {
    std::printf("pixel-block-threads %u\n", threadsOf(pixelBlock()));
    std::printf("segment-block-threads %u\n", threadsOf(segmentBlock()));
    std::printf("segment-tile-bytes %zu\n", kSegmentTileBytes);
    return 0;
}
