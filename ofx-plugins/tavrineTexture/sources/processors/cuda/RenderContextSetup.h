#pragma once

#include "LookStages.h"
#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

namespace VOR {

// Roles of the context's own images among its scratch images. The stages run one after the
// other, so the diffusion levels of the frame's size are the equalizer's levels, the equalizer
// carries its detail in the image that halation later takes as imageA, and the grain images and
// their row images are the first four levels where they have the frame's size.
enum ContextImageRole : int {
    kRoleImageA = 0,
    kRoleImageB = 1,
    kRoleLevel0 = 2,
    kRoleDetail = kRoleImageA,
    kRoleGrainImage1 = kRoleLevel0,
    kRoleEdgeMask = 0,
    kRoleGrainRows1 = kRoleLevel0 + 2,
};

// A full-scale frame: the context takes its size, with the info line "Timeline resolution
// changed: WxH" when the size differs, and its resolution factor.
void noteFullScaleFrame(CudaRenderContext& context, int width, int height,
                        const VOR::MorvelaneModulesSettings& settings);

// Points the context's images at images of the frame's sizes for the stages the frame runs (the
// others stay null), and makes, resizes or retunes those stages' helpers: a helper is retuned
// exactly when the sigma, scale or size the record gives it differs from what it has. False when
// an image or a helper's table could not be made; the failure is logged.
bool prepareRenderContext(CudaRenderContext& context, cudaStream_t stream, int width, int height,
                          const VOR::MorvelaneModulesSettings& settings, const LookStages& stages);

} // namespace VOR
