#pragma once

// How kernels reach the storage behind a texture or surface object on the CPU backend: the
// runtime resolves a live handle to a view of its array.

#include "gpuRuntime/cpu/exportMacro.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <cstddef>

namespace gpuRuntime {

// A texture object over an array of 32-bit float texels with 1, 2 or 4 channels.
struct TextureView {
    const unsigned char* texels = nullptr;
    std::size_t rowBytes = 0;
    int width = 0;
    // A one-dimensional array is one row high.
    int height = 0;
    int channels = 0;
    cudaTextureFilterMode filterMode = cudaFilterModePoint;
    // Per axis (x, y), so that a fetch converts nothing: the factor from a coordinate to texels
    // (the size with normalised coordinates, else 1) and the size in texels.
    float coordinateScale[2] = {1.0f, 1.0f};
    float extent[2] = {0.0f, 0.0f};
};

// A surface object over an array; surfaces address it in bytes along x.
struct SurfaceView {
    unsigned char* bytes = nullptr;
    std::size_t rowBytes = 0;
    int height = 0;
};

namespace bridge {

// The view of a live object, or null for a handle the runtime did not make or already destroyed.
MORVELANE_CUDART_API const TextureView* resolveTexture(cudaTextureObject_t texture) noexcept;
MORVELANE_CUDART_API const SurfaceView* resolveSurface(cudaSurfaceObject_t surface) noexcept;

} // namespace bridge
} // namespace gpuRuntime
