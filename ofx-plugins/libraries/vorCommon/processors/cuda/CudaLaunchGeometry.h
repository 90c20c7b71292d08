#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Per-pixel kernels: 32 x 32 thread blocks, one thread per pixel.
constexpr unsigned kPixelBlockEdge = 32;
// One-dimensional blur passes: one block of 1024 threads per row or column segment.
constexpr unsigned kSegmentLength = 1024;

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
