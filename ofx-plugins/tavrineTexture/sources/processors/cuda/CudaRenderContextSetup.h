#pragma once

#include "CudaRenderContext.h"
#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

// Builds the render context of a new stream for a width x height frame: logs the devices and the
// frame size, makes every image and helper for the frame's settings and the page-locked buffer of
// the grain draws. Failures are logged and leave the objects concerned unusable.
CudaRenderContext buildRenderContext(cudaStream_t stream, int width, int height,
                                     const VOR::MorvelaneModulesSettings& settings);

// Brings a known context up to date with a full-scale frame, group by group: only the helpers
// whose settings or resolution factor changed are re-tuned, and the images are re-made only for a
// new grain size or frame size.
void retuneRenderContext(CudaRenderContext& context, cudaStream_t stream, int width, int height,
                         const VOR::MorvelaneModulesSettings& settings);

// Deletes the host-side records of the context's images and helpers when the library unloads.
// The GPU objects are left to the runtime, whose state may already be gone by then: no runtime
// call is made.
void dropRenderContextRecords(CudaRenderContext& context);
