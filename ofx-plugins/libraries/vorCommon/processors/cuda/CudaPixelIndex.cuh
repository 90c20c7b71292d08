#pragma once

#include "gpuRuntime/cudaRuntime.h"

// Where a thread of a per-pixel kernel is, where its pixel centre lies in normalised texture
// coordinates, and how it reads and writes its pixel of a surface.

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

// Surfaces are addressed by byte column: a pixel of element type T is sizeof(T) bytes wide.
template <class T> __device__ __forceinline__ int pixelColumn(int x) {
    return x * static_cast<int>(sizeof(T));
}

// Pixel (x, y) of a surface. An address off the image traps, so that a wrong size or index
// faults instead of reading or writing beside the image.
template <class T>
__device__ __forceinline__ T readPixel(cudaSurfaceObject_t surface, int x, int y) {
    return surf2Dread<T>(surface, pixelColumn<T>(x), y, cudaBoundaryModeTrap);
}
template <class T>
__device__ __forceinline__ void writePixel(T value, cudaSurfaceObject_t surface, int x, int y) {
    surf2Dwrite(value, surface, pixelColumn<T>(x), y, cudaBoundaryModeTrap);
}

// Pixel (x, y) of a surface with the address clamped to the image's edge.
template <class T>
__device__ __forceinline__ T readPixelClamped(cudaSurfaceObject_t surface, int x, int y) {
    return surf2Dread<T>(surface, pixelColumn<T>(x), y, cudaBoundaryModeClamp);
}
template <class T>
__device__ __forceinline__ void writePixelClamped(T value, cudaSurfaceObject_t surface, int x,
                                                  int y) {
    surf2Dwrite(value, surface, pixelColumn<T>(x), y, cudaBoundaryModeClamp);
}
