#pragma once

// The samples of tiles that blocks staged through TileWindow, kept per CPU thread. A block's
// threads run one after another on one CPU thread and stage the same tiles in the same order, so
// the samples the first thread takes at a stage serve the others: each tile is sampled once per
// block, as on a GPU, and found again by the stage's number.

#include "gpuRuntime/cpu/objectViews.h"

#include <cstddef>
#include <vector>

namespace gpuRuntime::detail {

// One staged span of an image line and the block that staged it.
struct StagedTile {
    // The stamp of the block that staged it; 0 for none.
    unsigned long long block = 0;
    const TextureView* view = nullptr;
    bool row = false;
    int width = 0;
    int height = 0;
    int line = 0;
    int first = 0;
    int count = 0;
    std::size_t elementBytes = 0;
    std::vector<unsigned char> samples;
};

class StagedTiles {
public:
    // A stamp no earlier block of this CPU thread had.
    unsigned long long beginBlock() noexcept { return ++blocks_; }

    // The tile of the running block's stage `stage` (0 for its first). The tiles of earlier
    // stages keep their samples where they are when the store grows.
    StagedTile& atStage(unsigned long long stage) {
        if (stage >= tiles_.size()) {
            tiles_.resize(stage + 1);
        }
        return tiles_[stage];
    }

private:
    std::vector<StagedTile> tiles_;
    unsigned long long blocks_ = 0;
};

inline thread_local StagedTiles stagedTiles;

} // namespace gpuRuntime::detail
