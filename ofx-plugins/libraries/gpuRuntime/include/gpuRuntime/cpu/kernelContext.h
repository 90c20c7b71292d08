#pragma once

// What a kernel sees of its launch on the CPU backend: the built-in index variables, held per
// executing CPU thread, and the launch's fault slot that device-side checks report into.

#include "gpuRuntime/cpu/runtimeTypes.h"
#include "gpuRuntime/cpu/vectorTypes.h"

#include <atomic>
#include <cstddef>

inline thread_local uint3 threadIdx;
inline thread_local uint3 blockIdx;
inline thread_local dim3 blockDim;
inline thread_local dim3 gridDim;

namespace gpuRuntime::detail {

// One kernel launch as its blocks see it; the runtime owns it while the launch runs.
struct KernelLaunchState {
    dim3 grid;
    dim3 block;
    std::size_t sharedBytes = 0;
    // Distinct for every launch of the process.
    unsigned long long serial = 0;
    // The first device-side fault of the launch, cudaSuccess while there is none.
    std::atomic<int> fault{cudaSuccess};
};

inline thread_local KernelLaunchState* currentLaunch = nullptr;

// Barriers the current thread has passed; every thread of a block must pass the same number.
inline thread_local unsigned long long barriersPassed = 0;

// Records a fault of the running kernel; the first one of a launch wins. Outside a launch there
// is nothing to fail.
inline void raiseDeviceFault(cudaError_t error) noexcept {
    if (currentLaunch != nullptr) {
        int expected = cudaSuccess;
        currentLaunch->fault.compare_exchange_strong(expected, error, std::memory_order_relaxed);
    }
}

} // namespace gpuRuntime::detail

// The threads of a block run one after another, so there is nothing to wait for: the barrier is
// only counted, to catch threads that would leave a GPU block waiting.
inline void __syncthreads() noexcept {
    ++gpuRuntime::detail::barriersPassed;
}
