#include "TestKernels.h"

#include "gpuRuntime/launch.h"

namespace {

__device__ float4 widen(float value) {
    return make_float4(value, 0.0f, 0.0f, 0.0f);
}
__device__ float4 widen(float2 value) {
    return make_float4(value.x, value.y, 0.0f, 0.0f);
}
__device__ float4 widen(float4 value) {
    return value;
}

unsigned blocksFor(int count, unsigned blockSize) {
    return (static_cast<unsigned>(count) + blockSize - 1) / blockSize;
}

constexpr unsigned kPerItemBlock = 64;

} // namespace

__global__ void k_writeThreadIds(unsigned* ids) {
    const unsigned block = blockIdx.x + gridDim.x * (blockIdx.y + gridDim.y * blockIdx.z);
    const unsigned thread = threadIdx.x + blockDim.x * (threadIdx.y + blockDim.y * threadIdx.z);
    const unsigned index = block * (blockDim.x * blockDim.y * blockDim.z) + thread;
    ids[index] = index + 1;
}

void launchWriteThreadIds(dim3 grid, dim3 block, std::size_t sharedBytes, cudaStream_t stream,
                          unsigned* ids) {
    gpuLaunch(k_writeThreadIds, grid, block, sharedBytes, stream, ids);
}

__global__ void k_affineStep(float* value, float step) {
    *value = *value * 3.0f + step;
}

__global__ void k_gpuArithmetic(const float* in, float* out) {
    out[0] = in[0] * in[1] + in[2];
    out[1] = in[3] * in[4];
}

void launchGpuArithmetic(const float* in, float* out) {
    gpuLaunch(k_gpuArithmetic, dim3(1), dim3(1), 0, nullptr, in, out);
}

void launchAffineStep(cudaStream_t stream, float* value, float step) {
    gpuLaunch(k_affineStep, dim3(1), dim3(1), 0, stream, value, step);
}

template <class T>
__global__ void k_sampleTexture(cudaTextureObject_t texture, const float2* coords, float4* out,
                                int count) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < count) {
        out[i] = widen(tex2D<T>(texture, coords[i].x, coords[i].y));
    }
}

void launchSampleTexture1(cudaTextureObject_t texture, const float2* coords, float4* out, int count,
                          cudaStream_t stream) {
    gpuLaunch(k_sampleTexture<float>, dim3(blocksFor(count, kPerItemBlock)), dim3(kPerItemBlock), 0,
              stream, texture, coords, out, count);
}

void launchSampleTexture2(cudaTextureObject_t texture, const float2* coords, float4* out, int count,
                          cudaStream_t stream) {
    gpuLaunch(k_sampleTexture<float2>, dim3(blocksFor(count, kPerItemBlock)), dim3(kPerItemBlock),
              0, stream, texture, coords, out, count);
}

void launchSampleTexture4(cudaTextureObject_t texture, const float2* coords, float4* out, int count,
                          cudaStream_t stream) {
    gpuLaunch(k_sampleTexture<float4>, dim3(blocksFor(count, kPerItemBlock)), dim3(kPerItemBlock),
              0, stream, texture, coords, out, count);
}

__global__ void k_surfaceRead(cudaSurfaceObject_t surface, const int2* coords, float4* out,
                              int count, cudaSurfaceBoundaryMode mode) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < count) {
        out[i] = surf2Dread<float4>(surface, coords[i].x, coords[i].y, mode);
    }
}

void launchSurfaceRead(cudaSurfaceObject_t surface, const int2* coords, float4* out, int count,
                       cudaSurfaceBoundaryMode mode, cudaStream_t stream) {
    gpuLaunch(k_surfaceRead, dim3(blocksFor(count, kPerItemBlock)), dim3(kPerItemBlock), 0, stream,
              surface, coords, out, count, mode);
}

__global__ void k_surfaceWrite(cudaSurfaceObject_t surface, const int2* coords,
                               const float4* values, int count, cudaSurfaceBoundaryMode mode) {
    const int i = static_cast<int>(blockIdx.x * blockDim.x + threadIdx.x);
    if (i < count) {
        surf2Dwrite(values[i], surface, coords[i].x, coords[i].y, mode);
    }
}

void launchSurfaceWrite(cudaSurfaceObject_t surface, const int2* coords, const float4* values,
                        int count, cudaSurfaceBoundaryMode mode, cudaStream_t stream) {
    gpuLaunch(k_surfaceWrite, dim3(blocksFor(count, kPerItemBlock)), dim3(kPerItemBlock), 0, stream,
              surface, coords, values, count, mode);
}

namespace {

struct TileGeometry {
    int lineLength;
    int lineCount;
};

TileGeometry tileGeometry(const TileLaunch& launch) {
    return launch.axis == TileAxis::Row ? TileGeometry{launch.width, launch.height}
                                        : TileGeometry{launch.height, launch.width};
}

dim3 tileGrid(const TileLaunch& launch) {
    const TileGeometry geometry = tileGeometry(launch);
    return dim3(blocksFor(geometry.lineLength, launch.blockSize),
                static_cast<unsigned>(geometry.lineCount), 1);
}

} // namespace

__global__ void k_tileWeightedSum(cudaTextureObject_t image, int width, int height, TileAxis axis,
                                  int halo, float* out) {
    if (blockIdx.x == 0 && blockIdx.y == 0) {
        return;
    }
    const int lineLength = axis == TileAxis::Row ? width : height;
    const int line = static_cast<int>(blockIdx.y);
    const int t = static_cast<int>(threadIdx.x);
    const int segment = static_cast<int>(blockIdx.x * blockDim.x);
    const int position = segment + t;
    TileWindow<float> tile(image, width, height, axis, line);

    tile.stage(segment - halo, static_cast<int>(blockDim.x) + halo);
    float sum = 0.0f;
    for (int k = -halo; k < 0; ++k) {
        sum += static_cast<float>(k + halo + 1) * tile[halo + t + k];
    }
    tile.stage(segment, static_cast<int>(blockDim.x) + halo);
    for (int k = 0; k <= halo; ++k) {
        sum += static_cast<float>(k + halo + 1) * tile[t + k];
    }
    if (position < lineLength) {
        out[line * lineLength + position] = sum;
    }
}

void launchTileWeightedSum(const TileLaunch& launch, float* out) {
    gpuLaunch(k_tileWeightedSum, tileGrid(launch), dim3(launch.blockSize), launch.sharedBytes,
              launch.stream, launch.image, launch.width, launch.height, launch.axis, launch.halo,
              out);
}

__global__ void k_tileSlidingSum(cudaTextureObject_t image, int width, int height, TileAxis axis,
                                 int stages, float* out) {
    const int lineLength = axis == TileAxis::Row ? width : height;
    const int line = static_cast<int>(blockIdx.y);
    const int t = static_cast<int>(threadIdx.x);
    const int segment = static_cast<int>(blockIdx.x * blockDim.x);
    TileWindow<float> tile(image, width, height, axis, line);
    float sum = 0.0f;
    for (int s = 0; s < stages; ++s) {
        tile.stage(segment + s, static_cast<int>(blockDim.x));
        sum += tile[t];
    }
    if (segment + t < lineLength) {
        out[line * lineLength + segment + t] = sum;
    }
}

void launchTileSlidingSum(const TileLaunch& launch, int stages, float* out) {
    gpuLaunch(k_tileSlidingSum, tileGrid(launch), dim3(launch.blockSize), launch.sharedBytes,
              launch.stream, launch.image, launch.width, launch.height, launch.axis, stages, out);
}

__global__ void k_tileVersusFetch(cudaTextureObject_t image, int width, int height, TileAxis axis,
                                  int halo, float* tileValues, float* fetchedValues) {
    const int lineLength = axis == TileAxis::Row ? width : height;
    const int line = static_cast<int>(blockIdx.y);
    const int t = static_cast<int>(threadIdx.x);
    const int segment = static_cast<int>(blockIdx.x * blockDim.x);
    const int position = segment + t;
    TileWindow<float> tile(image, width, height, axis, line);
    tile.stage(segment - halo, static_cast<int>(blockDim.x) + 2 * halo);
    if (position >= lineLength) {
        return;
    }
    const float along = (static_cast<float>(position) + 0.5f);
    const float across = (static_cast<float>(line) + 0.5f);
    const float fetched = axis == TileAxis::Row
                              ? tex2D<float>(image, along / static_cast<float>(width),
                                             across / static_cast<float>(height))
                              : tex2D<float>(image, across / static_cast<float>(width),
                                             along / static_cast<float>(height));
    tileValues[line * lineLength + position] = tile[halo + t];
    fetchedValues[line * lineLength + position] = fetched;
}

void launchTileVersusFetch(const TileLaunch& launch, float* tileValues, float* fetchedValues) {
    gpuLaunch(k_tileVersusFetch, tileGrid(launch), dim3(launch.blockSize), launch.sharedBytes,
              launch.stream, launch.image, launch.width, launch.height, launch.axis, launch.halo,
              tileValues, fetchedValues);
}

__global__ void k_tileReadPastEnd(cudaTextureObject_t image, int width, int height, TileAxis axis,
                                  float* out) {
    TileWindow<float> tile(image, width, height, axis, static_cast<int>(blockIdx.y));
    const int count = static_cast<int>(blockDim.x);
    tile.stage(static_cast<int>(blockIdx.x * blockDim.x), count);
    out[blockIdx.y * blockDim.x + threadIdx.x] = tile[count];
}

void launchTileReadPastEnd(const TileLaunch& launch, float* out) {
    gpuLaunch(k_tileReadPastEnd, tileGrid(launch), dim3(launch.blockSize), launch.sharedBytes,
              launch.stream, launch.image, launch.width, launch.height, launch.axis, out);
}

__global__ void k_divergentBarrier(cudaTextureObject_t image, int width, int height, TileAxis axis,
                                   float* out) {
    if (threadIdx.x % 2 == 1) {
        return;
    }
    TileWindow<float> tile(image, width, height, axis, static_cast<int>(blockIdx.y));
    tile.stage(static_cast<int>(blockIdx.x * blockDim.x), static_cast<int>(blockDim.x));
    out[blockIdx.y * blockDim.x + threadIdx.x] = tile[static_cast<int>(threadIdx.x)];
}

void launchDivergentBarrier(const TileLaunch& launch, float* out) {
    gpuLaunch(k_divergentBarrier, tileGrid(launch), dim3(launch.blockSize), launch.sharedBytes,
              launch.stream, launch.image, launch.width, launch.height, launch.axis, out);
}
