#pragma once

// Kernels that exercise the GPU runtime layer, each with the launch the tests use. They are
// written once for both backends, as the effect's kernels are.

#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/tileWindow.h"

#include <cstddef>

// Every thread writes its global linear index + 1 at that index.
void launchWriteThreadIds(dim3 grid, dim3 block, std::size_t sharedBytes, cudaStream_t stream,
                          unsigned* ids);

// One thread: out[0] = in[0] * in[1] + in[2] as the kernel compiler writes it, out[1] = in[3] *
// in[4].
void launchGpuArithmetic(const float* in, float* out);

// One thread: *value = *value * 3 + step, so the result depends on the order of the steps.
void launchAffineStep(cudaStream_t stream, float* value, float step);

// out[i] = tex2D<T>(texture, coords[i].x, coords[i].y), widened to float4 with zeros.
void launchSampleTexture1(cudaTextureObject_t texture, const float2* coords, float4* out, int count,
                          cudaStream_t stream);
void launchSampleTexture2(cudaTextureObject_t texture, const float2* coords, float4* out, int count,
                          cudaStream_t stream);
void launchSampleTexture4(cudaTextureObject_t texture, const float2* coords, float4* out, int count,
                          cudaStream_t stream);

// Surface accesses of float4 elements at byte x, row y.
void launchSurfaceRead(cudaSurfaceObject_t surface, const int2* coords, float4* out, int count,
                       cudaSurfaceBoundaryMode mode, cudaStream_t stream);
void launchSurfaceWrite(cudaSurfaceObject_t surface, const int2* coords, const float4* values,
                        int count, cudaSurfaceBoundaryMode mode, cudaStream_t stream);

// Tile kernels over the lines of a width x height float texture, one segment of blockSize pixels
// of a line per block: grid (ceil(line length / blockSize), line count).
struct TileLaunch {
    cudaTextureObject_t image;
    int width;
    int height;
    TileAxis axis;
    unsigned blockSize;
    int halo;
    std::size_t sharedBytes;
    cudaStream_t stream;
};

// Block (0, 0) returns at once. Every other thread stages [segment - halo, segment + blockSize),
// adds up the left half of its window, stages [segment, segment + blockSize + halo) and adds up
// the right half: out[line * lineLength + p] = sum over k in [-halo, halo] of
// (k + halo + 1) * pixel(p + k), edge pixels repeating.
void launchTileWeightedSum(const TileLaunch& launch, float* out);

// Stages [segment + s, segment + s + blockSize) for s = 0 ... stages - 1, one tile after another,
// adding up the sample under its thread in each: out[line * lineLength + p] = sum over s of
// pixel(p + s), edge pixels repeating.
void launchTileSlidingSum(const TileLaunch& launch, int stages, float* out);

// Stages [segment - halo, segment + blockSize + halo) and writes, for its pixel, the tile's
// sample and tex2D at the pixel centre side by side.
void launchTileVersusFetch(const TileLaunch& launch, float* tileValues, float* fetchedValues);

// Reads one element past the staged tile.
void launchTileReadPastEnd(const TileLaunch& launch, float* out);

// Threads with an odd index leave before staging while the others stage.
void launchDivergentBarrier(const TileLaunch& launch, float* out);
