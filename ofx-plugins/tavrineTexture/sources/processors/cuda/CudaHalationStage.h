#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

namespace VOR {

// The halation stage: takes the working image (imageB) of a width x height frame in ACEScct and
// leaves its result there in ACEScct, using the context's other members as scratch. Its work is
// only enqueued on the stream.
void runHalationStage(CudaRenderContext& context, int width, int height,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

// Host launcher of the halation glow on four-channel images of at least width x height pixels,
// enqueued on the stream with the per-pixel geometry; it checks its launch. linearFrame holds the
// unblurred linear frame; blurred holds its blur and receives the result in ACEScct.
void launchHalation(int width, int height, const CudaHelperStruct_TexSurf& linearFrame,
                    const CudaHelperStruct_TexSurf& blurred,
                    const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

} // namespace VOR
