#pragma once

// Runs the blocks of a launch in parallel across the machine's cores.

#include <cstdint>
#include <functional>

namespace gpuRuntime {

// Calls runRange on disjoint ranges [begin, end) that together cover [0, blockCount), from
// several threads at once, and returns when all have returned.
void runBlocksInParallel(
    std::uint64_t blockCount,
    const std::function<void(std::uint64_t begin, std::uint64_t end)>& runRange);

} // namespace gpuRuntime
