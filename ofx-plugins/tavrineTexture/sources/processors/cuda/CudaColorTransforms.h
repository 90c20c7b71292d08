#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "MorvelaneModulesSettings.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/FrameRows.h"

namespace VOR {

// Host launchers of the colour transforms on a width x height frame, enqueued on the stream with
// the per-pixel geometry; each checks its launch. src and dst are device buffers of float RGBA
// rows in the host's layout; the images are four-channel and at least the frame's size.

// Whether a host frame buffer may be read and written as float4, which CUDA aligns to 16 bytes:
// an access off that alignment is a sticky fault that takes the host's CUDA context down. Every
// row must begin aligned, so the row bytes must be a whole number of float4 too.
bool isFrameBufferAligned(FrameRows<const float4> rows);
bool isFrameBufferAligned(FrameRows<float4> rows);

// The source in ACEScct into imageB, or its linear values when the first stage takes those.
// Where the look's last stage leaves the frame: the host's source and destination buffers, for the
// output transform done in that stage's last kernel. A null destination leaves the result in the
// working image, for launchOutModule.
struct FrameOutput {
    FrameRows<const float4> src{};
    FrameRows<float4> dst{};
};

void launchInitModule(int width, int height, FrameRows<const float4> src,
                      const CudaHelperStruct_TexSurf& imageB,
                      const VOR::MorvelaneModulesSettings& settings, bool linearResult,
                      cudaStream_t stream);

void launchOutModule(int width, int height, const CudaHelperStruct_TexSurf& imageB,
                     FrameRows<const float4> src, FrameRows<float4> dst,
                     const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream);

void launchLinearization(int width, int height, const CudaHelperStruct_TexSurf& image,
                         cudaStream_t stream);
// From source into target; alpha unchanged.
void launchLinearizationInto(int width, int height, const CudaHelperStruct_TexSurf& source,
                             const CudaHelperStruct_TexSurf& target, cudaStream_t stream);

void launchLogarization(int width, int height, const CudaHelperStruct_TexSurf& image,
                        cudaStream_t stream);

} // namespace VOR
