#pragma once

// What a kernel's native CPU form receives (gpuRuntime/cpuForm.h): the arguments of the launch as
// the kernel would, and the range of its blocks that one CPU thread runs.

#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <algorithm>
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

// Pixels x0 <= x < x1, y0 <= y < y1.
struct PixelRect {
    int x0;
    int x1;
    int y0;
    int y1;
};

// The widest rectangle forEachPixelRect joins blocks into.
constexpr int kWidestPixelRect = 512;

// The pixels of a w x h image that the blocks of a per-pixel launch cover (thread (x, y) of block
// (bx, by) on pixel (bx * block.x + x, by * block.y + y)), visited as rectangles: neighbouring
// blocks of one block row join into one of up to kWidestPixelRect pixels (or one block), which
// bounds a form's working memory whatever the image size.
template <class Visit>
void forEachPixelRect(const CpuFormBlocks& blocks, int w, int h, Visit&& visit) {
    const long long blockWidth = blocks.block.x;
    const long long blockHeight = blocks.block.y;
    bool open = false;
    PixelRect rect{};
    for (std::uint64_t index = blocks.first; index < blocks.end; ++index) {
        const uint3 block = blocks.blockIndex(index);
        const long long x0 = block.x * blockWidth;
        const long long y0 = block.y * blockHeight;
        if (x0 >= w || y0 >= h) {
            continue;
        }
        const PixelRect next{
            static_cast<int>(x0), static_cast<int>(std::min<long long>(x0 + blockWidth, w)),
            static_cast<int>(y0), static_cast<int>(std::min<long long>(y0 + blockHeight, h))};
        if (open && rect.y0 == next.y0 && rect.y1 == next.y1 && rect.x1 == next.x0 &&
            next.x1 - rect.x0 <= kWidestPixelRect) {
            rect.x1 = next.x1;
            continue;
        }
        if (open) {
            visit(rect);
        }
        rect = next;
        open = true;
    }
    if (open) {
        visit(rect);
    }
}

// Kernels without a native form are emulated.
template <auto Kernel> struct CpuForm { static constexpr bool exists = false; };

} // namespace gpuRuntime
