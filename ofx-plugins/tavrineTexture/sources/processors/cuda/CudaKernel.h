#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"

// Renders one width x height frame on the stream: finds or builds the stream's render context,
// brings it up to date with the frame's settings and size, and enqueues either a plain copy of
// the source or the input transform, the look stages and the output transform. Returns without
// waiting for the GPU; failures are logged, never reported. src and dst are device buffers of
// packed rows of float RGBA pixels.
void runCudaPipeline(cudaStream_t stream, int width, int height,
                     VOR::MorvelaneModulesSettings settings, const float4* src, float4* dst);
