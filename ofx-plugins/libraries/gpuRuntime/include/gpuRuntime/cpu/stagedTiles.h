#pragma once

// The samples of tiles that blocks staged through TileWindow, kept per CPU thread. A block's
// threads run one after another on one CPU thread and stage the same tiles, so the samples the
// first thread takes serve the others: each tile is sampled once per block, as on a GPU.

#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/textureFetch.h"

#include <array>
#include <cstddef>
#include <vector>

namespace gpuRuntime::detail {

// What a tile holds: within one launch, the same image line, span and element type.
struct StagedTileKey {
    unsigned long long launchSerial = 0;
    cudaTextureObject_t image = 0;
    bool row = false;
    int length = 0;
    AxisPosition across{0, 0};
    int first = 0;
    int count = 0;
    std::size_t elementBytes = 0;

    bool operator==(const StagedTileKey& other) const {
        return launchSerial == other.launchSerial && image == other.image && row == other.row &&
               length == other.length && across.index == other.across.index &&
               across.nextSteps == other.across.nextSteps && first == other.first &&
               count == other.count && elementBytes == other.elementBytes;
    }
};

struct StagedTile {
    StagedTileKey key;
    // Changes whenever the tile is refilled, so a window can tell its samples are gone.
    unsigned long long fill = 0;
    std::vector<unsigned char> samples;
};

// A few tiles per CPU thread: enough for the tiles a kernel stages one after another.
struct StagedTiles {
    std::array<StagedTile, 4> tiles;
    unsigned next = 0;
    unsigned long long fills = 0;
};

inline thread_local StagedTiles stagedTiles;

} // namespace gpuRuntime::detail
