#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

namespace VOR {

// The diffusion stage: takes the working image (imageB) of a width x height frame in linear values
// (the frame's first transform makes them) and leaves its result there in ACEScct. Each blur level
// is kept in diffusionLevels at the size its blur works at, 2^steps times smaller than the frame
// (diffusionLevelSteps), and one final pass mixes and merges them per pixel. Its work is only
// enqueued on the stream.
void runDiffusionStage(CudaRenderContext& context, int width, int height,
                       const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

// The 2x down-steps between the frame and the image that keeps a level blurred by `filter`: those
// of the reduced size the filter blurs at, when the frame's size divides by its factor (each
// up-step then tiles the size above exactly, and a down-step gives back what an up-step started
// from) and the level before is kept no smaller; else 0, the frame's size.
int diffusionLevelSteps(const CudaHelperStruct_GaussianFilter& filter, int previousSteps);

} // namespace VOR
