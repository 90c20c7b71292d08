#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Where a thread of a per-pixel kernel is, and where its pixel centre lies in normalised texture
// coordinates.

__device__ __forceinline__ int pixelX() {
    return blockIdx.x * blockDim.x + threadIdx.x;
}
__device__ __forceinline__ int pixelY() {
    return blockIdx.y * blockDim.y + threadIdx.y;
}

// Normalised texture coordinate of a pixel centre.
__device__ __forceinline__ float pixelCentre(int position, int size) {
    return (static_cast<float>(position) + 0.5f) / static_cast<float>(size);
}
