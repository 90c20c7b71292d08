#pragma once

#include "gpuRuntime/cpu/cpuForms.h"
#include "gpuRuntime/cudaRuntime.h"

// The native CPU forms of a blur's last pass for the finishes of other stages
// (k_gaussianFilterVFinish and k_halfResUpFinish, CudaGaussianFinish.cuh): the pass's rows of
// four-channel results, alpha 1, each handed to `finishRow`, which does the finish's per-pixel
// work for the row in the finish's order.
struct FinishedRows {
    void (*finishRow)(void* context, int x, int y, const float4* values, int count);
    void* context;
};

// False, having done nothing, for a launch the forms do not take, as a form's run.
bool finishedVerticalPass(const gpuRuntime::CpuFormBlocks& blocks, int w, int h,
                          cudaTextureObject_t source, int R, float sigma, unsigned int passes,
                          const FinishedRows& finished);
// Whether the 2w x 2h pixels of an up step from w x h have a size that is an int.
bool doubledSizeFits(int w, int h);

// An up step from a w x h source, whose rows of 2w pixels cover the 2w x 2h image.
bool finishedUpStep(const gpuRuntime::CpuFormBlocks& blocks, int w, int h,
                    cudaTextureObject_t source, const FinishedRows& finished);
