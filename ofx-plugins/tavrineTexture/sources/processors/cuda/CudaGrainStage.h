#pragma once

#include "CudaRenderContext.h"
#include "GrainRandoms.h"
#include "MorvelaneModulesSettings.h"
#include "RenderContextSizes.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// The grain stage: takes the working image (imageB) of a width x height frame in ACEScct and
// leaves its result there in ACEScct, using the context's other members as scratch. Its work is
// only enqueued on the stream.
void runGrainStage(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

// Host launchers of the grain kernels, enqueued on the stream with the per-pixel geometry; each
// checks its launch. The layers are two-channel images and the grain images four-channel, all of
// at least the grain images' size; the working image is four-channel and the edge mask one-channel,
// both of at least the frame size.

void launchGrainInit(ImageSize layers, const GrainRandoms& randoms,
                     const CudaHelperStruct_TexSurf& layer1, const CudaHelperStruct_TexSurf& layer2,
                     const CudaHelperStruct_TexSurf& layer3, cudaStream_t stream);

void launchGrainShuffleLayers(ImageSize layers, const CudaHelperStruct_TexSurf& layer1,
                              const CudaHelperStruct_TexSurf& layer2,
                              const CudaHelperStruct_TexSurf& layer3,
                              const CudaHelperStruct_TexSurf& grainImage1,
                              const CudaHelperStruct_TexSurf& grainImage2, cudaStream_t stream);

// The working image is linear on entry and ACEScct on return.
void launchGrainExec(int width, int height, const CudaHelperStruct_TexSurf& image,
                     const CudaHelperStruct_TexSurf& edgeMask,
                     const CudaHelperStruct_TexSurf& grainImage1,
                     const CudaHelperStruct_TexSurf& grainImage2,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);
