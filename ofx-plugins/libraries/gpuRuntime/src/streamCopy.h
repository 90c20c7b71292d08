#pragma once

// Queues a copy on a stream with CUDA's rules for pageable host memory: a pageable source is
// staged before the call returns, so the caller may reuse it at once, and a copy into pageable
// memory has finished when the call returns. With strict asynchrony a staged copy on the legacy
// stream lands late (gpuRuntime/cpu/runtimeControl.h).

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>
#include <functional>
#include <initializer_list>

namespace gpuRuntime {

// Linear memory outside every allocation of this runtime: ordinary host memory.
bool isPageable(const void* pointer, std::size_t extent);

struct CopySource {
    const void* pointer;
    // The bytes the copy spans at the source.
    std::size_t extent;
    bool pageable;
};

// Whether the memory a copy touches is still there when the stream reaches the copy.
using CopyTargetsCheck = std::function<bool()>;

// A check that the allocations now holding these pointers (those that lie in one) are still
// live; ordinary host memory is the caller's to keep.
CopyTargetsCheck allocationsStay(std::initializer_list<const void*> pointers);

// copyFrom performs the copy from the source as it stands when the stream reaches it (or from
// its staged copy). When the memory is gone by then, the device faults and nothing is copied.
cudaError_t queueCopy(cudaStream_t stream, CopySource source, bool pageableDestination,
                      CopyTargetsCheck targetsStay,
                      std::function<void(const unsigned char* source)> copyFrom);

} // namespace gpuRuntime
