#include "RuntimeBenchKernels.h"

#include "gpuRuntime/launch.h"

#include <cstddef>

namespace {

constexpr unsigned kBlockEdge = 32;

dim3 pixelBlocks(int width, int height) {
    return dim3((static_cast<unsigned>(width) + kBlockEdge - 1) / kBlockEdge,
                (static_cast<unsigned>(height) + kBlockEdge - 1) / kBlockEdge);
}

dim3 blockOfPixels() {
    return dim3(kBlockEdge, kBlockEdge);
}

__device__ int threadPixelX() {
    return static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
}

__device__ int threadPixelY() {
    return static_cast<int>(blockIdx.y * blockDim.y + threadIdx.y);
}

} // namespace

__global__ void k_fetchAtCentres(int width, int height, cudaTextureObject_t texture, float4* out) {
    const int x = threadPixelX();
    const int y = threadPixelY();
    if (x >= width || y >= height) {
        return;
    }
    const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
    const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
    out[static_cast<std::size_t>(y) * width + x] = tex2D<float4>(texture, u, v);
}

void launchFetchAtCentres(int width, int height, cudaTextureObject_t texture, float4* out,
                          cudaStream_t stream) {
    gpuLaunch(k_fetchAtCentres, pixelBlocks(width, height), blockOfPixels(), 0, stream, width,
              height, texture, out);
}

__global__ void k_fetchBetween(int width, int height, cudaTextureObject_t texture, float4* out) {
    const int x = threadPixelX();
    const int y = threadPixelY();
    if (x >= width || y >= height) {
        return;
    }
    const float u = (static_cast<float>(x) + 1.0f) / static_cast<float>(width);
    const float v = (static_cast<float>(y) + 1.0f) / static_cast<float>(height);
    out[static_cast<std::size_t>(y) * width + x] = tex2D<float4>(texture, u, v);
}

void launchFetchBetween(int width, int height, cudaTextureObject_t texture, float4* out,
                        cudaStream_t stream) {
    gpuLaunch(k_fetchBetween, pixelBlocks(width, height), blockOfPixels(), 0, stream, width, height,
              texture, out);
}

__global__ void k_surfaceWrites(int width, int height, cudaSurfaceObject_t surface) {
    const int x = threadPixelX();
    const int y = threadPixelY();
    if (x >= width || y >= height) {
        return;
    }
    surf2Dwrite(make_float4(static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f), surface,
                x * static_cast<int>(sizeof(float4)), y, cudaBoundaryModeTrap);
}

void launchSurfaceWrites(int width, int height, cudaSurfaceObject_t surface, cudaStream_t stream) {
    gpuLaunch(k_surfaceWrites, pixelBlocks(width, height), blockOfPixels(), 0, stream, width,
              height, surface);
}

__global__ void k_empty() {}

void launchEmpty(int width, int height, cudaStream_t stream) {
    gpuLaunch(k_empty, pixelBlocks(width, height), blockOfPixels(), 0, stream);
}
