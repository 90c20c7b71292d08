#pragma once

// Runs kernels written for CUDA's block model on the CPU with real barriers: one OS thread per
// GPU thread of a block, a block at a time, the block's dynamic shared memory filled with NaN
// before each block so that a read before the writes it should wait for shows. Test-only: the
// production CPU backend runs a block's threads one after another with no barrier at all.
//
// Threads between two barriers run in one of three orders: one at a time by rising or by falling
// thread index (a missing barrier then shows deterministically: a thread reads what a later
// thread has not written yet, or overwrites what an earlier one still has to read), or all at
// once (a race the ThreadSanitizer build then sees).

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>
#include <functional>
#include <tuple>

enum class ThreadOrder { rising, falling, concurrent };

namespace blockHarness {

// The Block of CooperativeTileWindow under the harness.
struct Block {
    static void sync();
    static unsigned char* memory();
};

// Runs `thread` once per GPU thread of every block of the grid, with threadIdx, blockIdx,
// blockDim and gridDim set. The result is the launch's fault: cudaErrorIllegalAddress for a
// device-side fault, cudaErrorLaunchFailure when the threads of a block pass different numbers of
// barriers, else cudaSuccess.
cudaError_t runGrid(dim3 grid, dim3 block, std::size_t sharedBytes, ThreadOrder order,
                    const std::function<void()>& thread);

template <class... Params, class... Args>
cudaError_t launch(void (*kernel)(Params...), dim3 grid, dim3 block, std::size_t sharedBytes,
                   ThreadOrder order, Args... args) {
    const std::tuple<Args...> arguments(args...);
    return runGrid(grid, block, sharedBytes, order,
                   [&arguments, kernel] { std::apply(kernel, arguments); });
}

} // namespace blockHarness
