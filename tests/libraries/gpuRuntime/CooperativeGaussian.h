#pragma once

// The effect's Gaussian passes built with CUDA's TileWindow (the cooperative fill of block shared
// memory between two barriers), run by the block harness.

#include "BlockHarness.h"

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

// The splitting column pass is four-channel only.
enum class GaussianPass {
    discreteRows,
    discreteColumns,
    analyticRows,
    analyticColumns,
    analyticColumnsSplit
};

struct GaussianPassArguments {
    int width;
    int height;
    cudaTextureObject_t source;
    cudaSurfaceObject_t target;
    // r of the discrete passes, R of the analytic ones.
    int radius;
    float sigma;
    int passes;
    const float* weights;
    // The splitting pass's input and remainder.
    cudaSurfaceObject_t input;
    cudaSurfaceObject_t remainder;
};

// Instances for float, float2 and float4.
template <class T>
cudaError_t runCooperativeGaussianPass(GaussianPass pass, const GaussianPassArguments& arguments,
                                       dim3 grid, dim3 block, std::size_t sharedBytes,
                                       ThreadOrder order);
