#pragma once

// What a kernel's native CPU form receives (gpuRuntime/cpuForm.h): the arguments of the launch as
// the kernel would, and the range of its blocks that one CPU thread runs.

#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <cstddef>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace gpuRuntime {

template <auto Kernel, class Signature = decltype(Kernel)> struct KernelParameters;

template <auto Kernel, class... Params> struct KernelParameters<Kernel, void (*)(Params...)> {
    using Arguments = std::tuple<std::decay_t<Params>...>;
};

// The kernel's arguments as the launch copied them.
template <auto Kernel> using KernelArguments = typename KernelParameters<Kernel>::Arguments;

// Blocks [first, end) of a launch of grid x block with sharedBytes of block memory, numbered as
// the emulation numbers them: x fastest, then y, then z.
struct CpuFormBlocks {
    dim3 grid;
    dim3 block;
    std::size_t sharedBytes = 0;
    std::uint64_t first = 0;
    std::uint64_t end = 0;

    uint3 blockIndex(std::uint64_t index) const {
        return uint3{static_cast<unsigned>(index % grid.x),
                     static_cast<unsigned>(index / grid.x % grid.y),
                     static_cast<unsigned>(index / grid.x / grid.y)};
    }
};

// Kernels without a native form are emulated.
template <auto Kernel> struct CpuForm { static constexpr bool exists = false; };

} // namespace gpuRuntime
