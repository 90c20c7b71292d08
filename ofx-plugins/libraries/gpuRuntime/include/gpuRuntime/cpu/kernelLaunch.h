#pragma once

// The CPU form of gpuLaunch. The arguments are copied at the launch, as CUDA copies them; the
// runtime checks the launch and runs its blocks in parallel in stream order, and each block runs
// its threads one after another in this caller's code, where the kernel's thread-local index
// variables live. The kernel is a template argument of its runner, so a thread is a direct call,
// or the kernel's body inlined into the loop, rather than a call through a pointer; that is why
// gpuLaunch is a macro here.

#include "gpuRuntime/cpu/cpuForms.h"
#include "gpuRuntime/cpu/exportMacro.h"
#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <tuple>
#include <type_traits>
#include <utility>

namespace gpuRuntime {
namespace bridge {

using BlockRunner = void (*)(void* kernelCall, detail::KernelLaunchState* launch,
                             std::uint64_t firstBlock, std::uint64_t endBlock);
using KernelCallDeleter = void (*)(void* kernelCall);

// A pointer argument of a launch: the launch faults when its allocation is gone by the time the
// launch runs, and traffic counting takes one element per thread as what the kernel moves.
struct PointerArgument {
    const void* pointer;
    std::size_t elementBytes;
    bool readOnly;
};

// Checks the launch and queues it on the stream, or records the launch error for
// cudaGetLastError. The runtime owns kernelCall from here on and frees it with deleteCall.
MORVELANE_CUDART_API void launchKernel(dim3 grid, dim3 block, std::size_t sharedBytes,
                                       cudaStream_t stream, void* kernelCall, BlockRunner runBlocks,
                                       KernelCallDeleter deleteCall,
                                       const PointerArgument* pointers, std::size_t pointerCount,
                                       const char* kernelName) noexcept;

// Records an error of a launch that could not be handed to the runtime.
MORVELANE_CUDART_API void recordLaunchError(cudaError_t error) noexcept;

} // namespace bridge

namespace detail {

template <auto Kernel, class Signature = decltype(Kernel)> class KernelCall;

template <auto Kernel, class... Params> class KernelCall<Kernel, void (*)(Params...)> {
    using Arguments = std::tuple<std::decay_t<Params>...>;

public:
    template <class... Args>
    explicit KernelCall(Args&&... args) : arguments_(std::forward<Args>(args)...) {}

    static void runBlocks(void* self, KernelLaunchState* launch, std::uint64_t firstBlock,
                          std::uint64_t endBlock) noexcept {
        static_cast<KernelCall*>(self)->run(*launch, firstBlock, endBlock);
    }

    static void destroy(void* self) noexcept { delete static_cast<KernelCall*>(self); }

    // A text that names the kernel among its template arguments, for traffic counts.
    static const char* name() noexcept { return __PRETTY_FUNCTION__; }

    const Arguments& arguments() const noexcept { return arguments_; }

    static constexpr std::size_t pointerCount =
        (std::size_t{0} + ... + (std::is_pointer_v<std::decay_t<Params>> ? 1 : 0));

    std::array<bridge::PointerArgument, pointerCount> pointerArguments() const {
        std::array<bridge::PointerArgument, pointerCount> pointers{};
        std::size_t next = 0;
        std::apply([&](const auto&... argument) { (notePointer(argument, pointers, next), ...); },
                   arguments_);
        return pointers;
    }

private:
    void run(KernelLaunchState& launch, std::uint64_t firstBlock, std::uint64_t endBlock) {
        const dim3 grid = launch.grid;
        const dim3 block = launch.block;
        LaunchWorker worker(launch, stagedTiles);
        // A copy the kernel's stores cannot reach, so that its values stay in registers.
        const Arguments arguments = arguments_;
        ::gridDim = grid;
        ::blockDim = block;
        currentWorker = &worker;
        for (std::uint64_t index = firstBlock; index < endBlock; ++index) {
            // A GPU stops the whole grid at its first fault.
            if (launch.fault.load(std::memory_order_relaxed) != cudaSuccess) {
                break;
            }
            ::blockIdx = uint3{static_cast<unsigned>(index % grid.x),
                               static_cast<unsigned>(index / grid.x % grid.y),
                               static_cast<unsigned>(index / grid.x / grid.y)};
            worker.block = worker.tiles.beginBlock();
            runBlock(block, arguments);
        }
        currentWorker = nullptr;
    }

    // Kernels read threadIdx.x and .y together, as one 8-byte load, right after the index is
    // written; that load is served from the store buffer only when one store wrote both.
    static void setThreadXY(unsigned x, unsigned y) noexcept {
        static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "x is the low half of the store");
        const std::uint64_t xy = static_cast<std::uint64_t>(y) << 32 | x;
        std::memcpy(&::threadIdx, &xy, sizeof xy);
    }

    static void runBlock(dim3 block, const Arguments& arguments) {
        // The barrier count of the block's first thread, which every other thread must match.
        constexpr unsigned long long notYetCounted = ~0ULL;
        unsigned long long blockBarriers = notYetCounted;
        for (unsigned z = 0; z < block.z; ++z) {
            ::threadIdx.z = z;
            for (unsigned y = 0; y < block.y; ++y) {
                for (unsigned x = 0; x < block.x; ++x) {
                    setThreadXY(x, y);
                    barriersPassed = 0;
                    stagesPassed = 0;
                    std::apply(Kernel, arguments);
                    if (barriersPassed != blockBarriers) {
                        if (blockBarriers == notYetCounted) {
                            blockBarriers = barriersPassed;
                        } else {
                            raiseDeviceFault(cudaErrorLaunchFailure);
                        }
                    }
                }
            }
        }
    }

    template <class Argument>
    static void notePointer(const Argument& argument,
                            std::array<bridge::PointerArgument, pointerCount>& pointers,
                            std::size_t& next) noexcept {
        if constexpr (std::is_pointer_v<Argument>) {
            using Pointee = std::remove_pointer_t<Argument>;
            constexpr std::size_t elementBytes = []() {
                if constexpr (std::is_void_v<Pointee>) {
                    return std::size_t{1};
                } else {
                    return sizeof(Pointee);
                }
            }();
            pointers[next++] = {argument, elementBytes, std::is_const_v<Pointee>};
        }
    }

    Arguments arguments_;
};

// A launch of a kernel through its native CPU form; blocks the form does not take are emulated.
template <auto Kernel> class CpuFormCall : public KernelCall<Kernel> {
public:
    using KernelCall<Kernel>::KernelCall;

    static void runBlocks(void* self, KernelLaunchState* launch, std::uint64_t firstBlock,
                          std::uint64_t endBlock) noexcept {
        const CpuFormCall& call = *static_cast<CpuFormCall*>(self);
        const CpuFormBlocks blocks{launch->grid, launch->block, launch->sharedBytes, firstBlock,
                                   endBlock};
        bool done = false;
        {
            LaunchWorker worker(*launch, stagedTiles);
            currentWorker = &worker;
            try {
                done = CpuForm<Kernel>::run(blocks, call.arguments());
            } catch (...) {
                // Only the form's working memory can fail; the emulation, which needs none,
                // does the blocks over.
                done = false;
            }
            currentWorker = nullptr;
        }
        if (!done) {
            KernelCall<Kernel>::runBlocks(self, launch, firstBlock, endBlock);
        }
    }

    static void destroy(void* self) noexcept { delete static_cast<CpuFormCall*>(self); }
};

template <class Call, class... Args>
inline void queueCall(dim3 grid, dim3 block, std::size_t sharedBytes, cudaStream_t stream,
                      Args&&... args) noexcept {
    Call* call = new (std::nothrow) Call(std::forward<Args>(args)...);
    if (call == nullptr) {
        bridge::recordLaunchError(cudaErrorMemoryAllocation);
        return;
    }
    const auto pointers = call->pointerArguments();
    bridge::launchKernel(grid, block, sharedBytes, stream, call, &Call::runBlocks, &Call::destroy,
                         pointers.data(), pointers.size(), Call::name());
}

template <auto Kernel, class... Args>
inline void launch(dim3 grid, dim3 block, std::size_t sharedBytes, cudaStream_t stream,
                   Args&&... args) noexcept {
    if constexpr (CpuForm<Kernel>::exists) {
        if (cpuFormsEnabled()) {
            queueCall<CpuFormCall<Kernel>>(grid, block, sharedBytes, stream,
                                           std::forward<Args>(args)...);
            return;
        }
    }
    queueCall<KernelCall<Kernel>>(grid, block, sharedBytes, stream, std::forward<Args>(args)...);
}

} // namespace detail
} // namespace gpuRuntime

#define gpuLaunch(kernel, ...) ::gpuRuntime::detail::launch<kernel>(__VA_ARGS__)
