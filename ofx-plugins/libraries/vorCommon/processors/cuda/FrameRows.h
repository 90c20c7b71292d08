#pragma once

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>
#include <type_traits>

// A frame's pixels in the row layout the host gave: row y begins y * rowBytes bytes after row 0,
// so rowBytes is the pixels' width for packed rows, more for padded rows, and negative for rows
// stored top row first (the host's bottom-up order reversed in memory).
template <class Pixel> struct FrameRows {
    Pixel* row0;
    std::ptrdiff_t rowBytes;

    __host__ __device__ Pixel& at(int x, int y) const {
        using Byte = std::conditional_t<std::is_const_v<Pixel>, const char, char>;
        return reinterpret_cast<Pixel*>(reinterpret_cast<Byte*>(row0) +
                                        static_cast<std::ptrdiff_t>(y) * rowBytes)[x];
    }
};

// Rows of width pixels, packed one after the other.
template <class Pixel> FrameRows<Pixel> packedRows(Pixel* pixels, int width) {
    return {pixels,
            static_cast<std::ptrdiff_t>(width) * static_cast<std::ptrdiff_t>(sizeof(Pixel))};
}
