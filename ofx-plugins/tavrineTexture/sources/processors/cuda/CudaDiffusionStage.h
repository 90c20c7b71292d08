#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// The diffusion stage: takes the working image (imageB) of a width x height frame in ACEScct and
// leaves its result there in ACEScct, using the context's other members as scratch. Its work is
// only enqueued on the stream.
void runDiffusionStage(CudaRenderContext& context, int width, int height,
                       const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

// Host launchers of the diffusion kernels on four-channel images of at least width x height
// pixels, enqueued on the stream with the per-pixel geometry; each checks its launch.

// out = B + f (max(A, B) - B) per colour channel, alpha 1; out may be A or B.
void launchDiffusionMerge(int width, int height, float f, const CudaHelperStruct_TexSurf& A,
                          const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& out,
                          cudaStream_t stream);

// In place on B (linear diffused) with A (linear input): the enhancements of the settings.
void launchDiffusionEnhance(int width, int height, const CudaHelperStruct_TexSurf& A,
                            const CudaHelperStruct_TexSurf& B,
                            const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);
