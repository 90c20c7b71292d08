#pragma once

// Whether a launch configuration is one a GPU accepts.

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

namespace gpuRuntime {

// cudaErrorInvalidConfiguration for an empty grid or block or one beyond CUDA's limits,
// cudaErrorInvalidValue for more dynamic shared memory than a block may have, else cudaSuccess.
cudaError_t checkLaunchConfiguration(dim3 grid, dim3 block, std::size_t sharedBytes);

} // namespace gpuRuntime
