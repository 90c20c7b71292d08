#include "launchLimits.h"

#include "deviceLimits.h"

#include <cstdint>

namespace gpuRuntime {

cudaError_t checkLaunchConfiguration(dim3 grid, dim3 block, std::size_t sharedBytes) {
    const unsigned gridSize[3] = {grid.x, grid.y, grid.z};
    const unsigned blockSize[3] = {block.x, block.y, block.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (gridSize[axis] == 0 || gridSize[axis] > limits::maxGridDim[axis] ||
            blockSize[axis] == 0 || blockSize[axis] > limits::maxBlockDim[axis]) {
            return cudaErrorInvalidConfiguration;
        }
    }
    const std::uint64_t threads =
        static_cast<std::uint64_t>(block.x) * block.y * static_cast<std::uint64_t>(block.z);
    if (threads > limits::maxThreadsPerBlock) {
        return cudaErrorInvalidConfiguration;
    }
    return sharedBytes > limits::sharedMemPerBlock ? cudaErrorInvalidValue : cudaSuccess;
}

} // namespace gpuRuntime
