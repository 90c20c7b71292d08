#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

namespace VOR {

// The spatial equalizer stage: takes the working image (imageB) of a width x height frame in
// ACEScct and leaves its result there in ACEScct, using levelImages and
// detailImage as scratch. Its work is only enqueued on the stream.
void runFreqSepStage(CudaRenderContext& context, int width, int height,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

} // namespace VOR
