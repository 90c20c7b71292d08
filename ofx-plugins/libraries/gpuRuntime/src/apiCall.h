#pragma once

// The frame of every runtime entry point: the status is recorded as CUDA records it, and no
// exception crosses the C boundary.

#include "errorState.h"

#include <new>

namespace gpuRuntime {

template <class Body> cudaError_t apiCall(Body&& body) noexcept {
    if (runtimeUnloaded()) {
        return unloadedCall();
    }
    try {
        return recordError(body());
    } catch (const std::bad_alloc&) {
        return recordError(cudaErrorMemoryAllocation);
    } catch (...) {
        return recordError(cudaErrorUnknown);
    }
}

// An entry point that works on the device: once the device has a sticky error, every such call
// returns it and does nothing, as on a GPU whose context is lost.
template <class Body> cudaError_t deviceCall(Body&& body) noexcept {
    return apiCall([&body]() -> cudaError_t {
        const cudaError_t sticky = stickyError();
        return sticky != cudaSuccess ? sticky : body();
    });
}

} // namespace gpuRuntime
