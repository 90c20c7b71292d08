#pragma once

#include "MorvelaneModulesSettings.h"
#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/FrameRows.h"

#include <string>

namespace VOR {

// How a frame went. Anything but `rendered` leaves the destination undefined.
enum class CudaFrameStatus {
    rendered,
    // A launch or another runtime call failed.
    renderFailed,
    // An image or table could not be allocated, also at a second try with the device's idle
    // contexts released: nothing was launched, and the stream's context was released so that the
    // next frame starts afresh.
    outOfMemory,
    // Larger than the device's textures and surfaces can hold: nothing was launched.
    tooLarge,
    // The driver or the device of the stream cannot run the bundle's kernels: nothing was made
    // or launched.
    unsupportedDevice,
    // A host frame buffer is not aligned for float4 access: nothing was launched.
    misalignedImage,
};

// Renders one width x height frame on the stream, on the stream's device, which is current for
// the call: finds or makes the stream's render context, brings it up to date with the frame's
// settings and size, and enqueues either a plain copy of the source or the input transform, the
// look stages and the output transform. Returns without waiting for the GPU. A failure is logged
// once, with the first failing call; when `reason` is given, it receives the failure in words for
// the user. src and dst are device buffers of float RGBA pixels, each in the row layout its host
// gave.
CudaFrameStatus runCudaPipeline(cudaStream_t stream, int width, int height,
                                VOR::MorvelaneModulesSettings settings, FrameRows<const float4> src,
                                FrameRows<float4> dst, std::string* reason = nullptr);

// src and dst as packed rows of width pixels.
inline CudaFrameStatus runCudaPipeline(cudaStream_t stream, int width, int height,
                                       VOR::MorvelaneModulesSettings settings, const float4* src,
                                       float4* dst, std::string* reason = nullptr) {
    return runCudaPipeline(stream, width, height, settings, packedRows(src, width),
                           packedRows(dst, width), reason);
}

} // namespace VOR
