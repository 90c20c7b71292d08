#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// Host launchers of the small filters on four-channel images of at least width x height pixels,
// enqueued on the stream with the per-pixel geometry; each checks its launch.

// Luma gradient magnitude of source into the one-channel target.
void launchSobelFilter(int width, int height, const CudaHelperStruct_TexSurf& source,
                       const CudaHelperStruct_TexSurf& target, cudaStream_t stream);

// target = a * A + b * B, alpha 1.
void launchAddMulFilter(int width, int height, float a, float b, const CudaHelperStruct_TexSurf& A,
                        const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& target,
                        cudaStream_t stream);

// target = A - B, alpha 1.
void launchSubFilter(int width, int height, const CudaHelperStruct_TexSurf& A,
                     const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& target,
                     cudaStream_t stream);
