#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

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
