#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// Copies a width x height four-channel work image into another of the same size on the stream,
// and logs a failed launch.
void copyImage(int width, int height, const CudaHelperStruct_TexSurf& source,
               const CudaHelperStruct_TexSurf& target, cudaStream_t stream);
