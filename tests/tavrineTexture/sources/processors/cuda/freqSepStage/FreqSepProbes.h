#pragma once

#include "MorvelaneModulesSettings.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// The spatial equalizer's per-pixel steps on four-channel images of width x height pixels,
// enqueued on the default stream of the CPU backend; alpha is written as 1.

// accumulator += band `band` (1 to 6, coarse to fine) with that band's gain.
void probeAddBand(int width, int height, int band, const CudaHelperStruct_TexSurf& bandImage,
                  const CudaHelperStruct_TexSurf& accumulator,
                  const VOR::MorvelaneModulesSettings& settings);

// result := input + (result - input) weighted by the closeness of the input's luma to mid-grey.
void probeKeepMidtones(int width, int height, const CudaHelperStruct_TexSurf& input,
                       const CudaHelperStruct_TexSurf& result,
                       const VOR::MorvelaneModulesSettings& settings);
