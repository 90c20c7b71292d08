#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// The spatial equalizer stage: takes the working image (imageB) of a width x height frame in
// ACEScct and leaves its result there in ACEScct, using the context's other members as scratch. Its
// work is only enqueued on the stream.
void runFreqSepStage(CudaRenderContext& context, int width, int height,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

// Host launchers of the spatial equalizer's kernels on four-channel images of at least width x
// height pixels, enqueued on the stream with the per-pixel geometry; each checks its launch.

// accumulator += band `band` (1 to 6, coarse to fine) with that band's gain.
void launchFreqSepGains(int width, int height, int band, const CudaHelperStruct_TexSurf& bandImage,
                        const CudaHelperStruct_TexSurf& accumulator,
                        const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

// result := input + (result - input) weighted by the closeness of the input's luma to mid-grey.
void launchFreqSepMidtone(int width, int height, const CudaHelperStruct_TexSurf& input,
                          const CudaHelperStruct_TexSurf& result,
                          const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);
