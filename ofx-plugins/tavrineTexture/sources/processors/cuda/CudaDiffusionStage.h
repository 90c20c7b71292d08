#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

// The diffusion stage: takes the working image (imageB) of a width x height frame in ACEScct and
// leaves its result there in ACEScct, using the context's other members as scratch. Its work is
// only enqueued on the stream.
void runDiffusionStage(CudaRenderContext& context, int width, int height,
                       const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);
