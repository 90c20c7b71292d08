#pragma once

// The CPU form of gpuLaunch. The kernel and its arguments are copied at the launch, as CUDA
// copies them; the runtime checks the launch and runs its blocks in parallel in stream order, and
// each block runs its threads one after another in this caller's code, where the kernel's
// thread-local index variables live.

#include "gpuRuntime/cpu/exportMacro.h"
#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace gpuRuntime {
namespace bridge {

using BlockRunner = void (*)(void* kernelCall, detail::KernelLaunchState* launch,
                             std::uint64_t firstBlock, std::uint64_t endBlock);
using KernelCallDeleter = void (*)(void* kernelCall);

// Checks the launch and queues it on the stream, or records the launch error for
// cudaGetLastError. The runtime owns kernelCall from here on and frees it with deleteCall.
MORVELANE_CUDART_API void launchKernel(dim3 grid, dim3 block, std::size_t sharedBytes,
                                       cudaStream_t stream, void* kernelCall, BlockRunner runBlocks,
                                       KernelCallDeleter deleteCall) noexcept;

// Records an error of a launch that could not be handed to the runtime.
MORVELANE_CUDART_API void recordLaunchError(cudaError_t error) noexcept;

} // namespace bridge

namespace detail {

template <class... Params> class KernelCall {
public:
    template <class... Args>
    explicit KernelCall(void (*kernel)(Params...), Args&&... args)
        : kernel_(kernel), arguments_(std::forward<Args>(args)...) {}

    static void runBlocks(void* self, KernelLaunchState* launch, std::uint64_t firstBlock,
                          std::uint64_t endBlock) noexcept {
        static_cast<KernelCall*>(self)->run(*launch, firstBlock, endBlock);
    }

    static void destroy(void* self) noexcept { delete static_cast<KernelCall*>(self); }

private:
    void run(KernelLaunchState& launch, std::uint64_t firstBlock, std::uint64_t endBlock) {
        const dim3 grid = launch.grid;
        const dim3 block = launch.block;
        ::gridDim = grid;
        ::blockDim = block;
        currentLaunch = &launch;
        for (std::uint64_t index = firstBlock; index < endBlock; ++index) {
            // A GPU stops the whole grid at its first fault.
            if (launch.fault.load(std::memory_order_relaxed) != cudaSuccess) {
                break;
            }
            ::blockIdx = uint3{static_cast<unsigned>(index % grid.x),
                               static_cast<unsigned>(index / grid.x % grid.y),
                               static_cast<unsigned>(index / grid.x / grid.y)};
            runBlock(block);
        }
        currentLaunch = nullptr;
    }

    void runBlock(dim3 block) {
        bool firstThread = true;
        unsigned long long blockBarriers = 0;
        for (unsigned z = 0; z < block.z; ++z) {
            for (unsigned y = 0; y < block.y; ++y) {
                for (unsigned x = 0; x < block.x; ++x) {
                    ::threadIdx = uint3{x, y, z};
                    barriersPassed = 0;
                    std::apply(kernel_, arguments_);
                    if (firstThread) {
                        blockBarriers = barriersPassed;
                        firstThread = false;
                    } else if (barriersPassed != blockBarriers) {
                        raiseDeviceFault(cudaErrorLaunchFailure);
                    }
                }
            }
        }
    }

    void (*kernel_)(Params...);
    std::tuple<std::decay_t<Params>...> arguments_;
};

} // namespace detail
} // namespace gpuRuntime

template <class... Params, class... Args>
inline void gpuLaunch(void (*kernel)(Params...), dim3 grid, dim3 block, std::size_t sharedBytes,
                      cudaStream_t stream, Args&&... args) noexcept {
    using Call = gpuRuntime::detail::KernelCall<Params...>;
    Call* call = new (std::nothrow) Call(kernel, std::forward<Args>(args)...);
    if (call == nullptr) {
        gpuRuntime::bridge::recordLaunchError(cudaErrorMemoryAllocation);
        return;
    }
    gpuRuntime::bridge::launchKernel(grid, block, sharedBytes, stream, call, &Call::runBlocks,
                                     &Call::destroy);
}
