#pragma once

// Queues a copy on a stream with CUDA's rules for pageable host memory: a pageable source is
// staged before the call returns, so the caller may reuse it at once, and a copy into pageable
// memory has finished when the call returns.

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>
#include <functional>

namespace gpuRuntime {

// Linear memory outside every allocation of this runtime: ordinary host memory.
bool isPageable(const void* pointer, std::size_t extent);

struct CopySource {
    const void* pointer;
    // The bytes the copy spans at the source.
    std::size_t extent;
    bool pageable;
};

// copyFrom performs the copy from the source as it stands when the stream reaches it (or from
// its staged copy).
cudaError_t queueCopy(cudaStream_t stream, CopySource source, bool pageableDestination,
                      std::function<void(const unsigned char* source)> copyFrom);

} // namespace gpuRuntime
