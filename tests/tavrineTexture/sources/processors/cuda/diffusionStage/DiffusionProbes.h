#pragma once

#include "MorvelaneModulesSettings.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

// The diffusion's per-pixel steps on four-channel images of width x height pixels, enqueued on
// the default stream of the CPU backend; alpha is written as 1.

// out = B + f (max(A, B) - B) per colour channel.
void probeDiffusionMerge(int width, int height, float f, const CudaHelperStruct_TexSurf& A,
                         const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& out);

// In place on B (linear diffused) with A (linear input): the enhancements of the settings.
void probeDiffusionEnhance(int width, int height, const CudaHelperStruct_TexSurf& A,
                           const CudaHelperStruct_TexSurf& B,
                           const VOR::MorvelaneModulesSettings& settings);
