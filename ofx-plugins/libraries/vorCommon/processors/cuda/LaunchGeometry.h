#pragma once

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

// Every kernel's __launch_bounds__ names the block its launches use, so that nvcc keeps the
// kernel's registers within what a block of that size may hold on every GPU.

// Per-pixel kernels: 32 x 32 thread blocks, one thread per pixel.
constexpr unsigned kPixelBlockEdge = 32;
constexpr unsigned kPixelBlockThreads = kPixelBlockEdge * kPixelBlockEdge;
// One-dimensional blur passes: one block of 1024 threads per row or column segment.
constexpr unsigned kSegmentLength = 1024;
// The blur passes ask for one resident block per multiprocessor: left to itself, nvcc squeezes
// them to 32 registers for two blocks on GPUs of 2048 threads per multiprocessor, and spills.
constexpr unsigned kSegmentBlocksPerMultiprocessor = 1;
// The largest tile a segment pass stages in dynamic shared memory: its segment with up to one
// segment of neighbours on each side, of four-channel pixels. It stays within the 48 KiB that a
// block gets without opting in to more.
constexpr std::size_t kSegmentTileElements = 3 * kSegmentLength;
constexpr std::size_t kSegmentTileBytes = kSegmentTileElements * sizeof(float4);
static_assert(kSegmentTileBytes <= 48 * 1024);

inline dim3 pixelBlock() {
    return dim3(kPixelBlockEdge, kPixelBlockEdge, 1);
}

// An empty or negative size gives a grid the launch refuses, which the caller's check logs.
inline dim3 pixelGrid(int width, int height) {
    return dim3((static_cast<unsigned>(width) + kPixelBlockEdge - 1) / kPixelBlockEdge,
                (static_cast<unsigned>(height) + kPixelBlockEdge - 1) / kPixelBlockEdge, 1);
}

inline dim3 segmentBlock() {
    return dim3(kSegmentLength, 1, 1);
}

// Horizontal passes: x segments of a row per block column, one row per block row.
inline dim3 rowSegmentGrid(int width, int height) {
    return dim3((static_cast<unsigned>(width) + kSegmentLength - 1) / kSegmentLength,
                static_cast<unsigned>(height), 1);
}

// Vertical passes: y segments of a column per block column, one column per block row.
inline dim3 columnSegmentGrid(int width, int height) {
    return dim3((static_cast<unsigned>(height) + kSegmentLength - 1) / kSegmentLength,
                static_cast<unsigned>(width), 1);
}
