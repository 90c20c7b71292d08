#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// Host launcher of the halation glow on four-channel images of at least width x height pixels,
// enqueued on the stream with the per-pixel geometry; it checks its launch. linearFrame holds the
// unblurred linear frame; blurred holds its blur and receives the result in ACEScct.
void launchHalation(int width, int height, const CudaHelperStruct_TexSurf& linearFrame,
                    const CudaHelperStruct_TexSurf& blurred,
                    const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);
