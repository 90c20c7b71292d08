#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"

// In-place Lanczos-3 rescaling of a four-channel image by `scale` about its origin, keeping its
// pixel size. Every launch is only enqueued on `stream`. The helper owns its work image, the copy
// of the input that the filter reads while it writes the image, and the tap weights of its
// columns and rows; it is made once per render context and kept, so it frees nothing when
// destroyed.
struct CudaHelperStruct_LanczosFilter {
    cudaStream_t stream = nullptr;
    dim3 blockSize2D{kPixelBlockEdge, kPixelBlockEdge, 1};
    dim3 gridSize2D{1, 1, 1};
    int width = 0;
    int height = 0;
    int nChannels = 4;
    // Read at every apply; the owner assigns it.
    float scale = 1.0f;
    CudaHelperStruct_TexSurf* workImage1 = nullptr;
    // The tap weights of the width columns, then of the height rows, recomputed at every apply.
    float* weightsDevice = nullptr;

    // The owner then calls init.
    CudaHelperStruct_LanczosFilter(cudaStream_t stream, int width, int height, int channels,
                                   float scale);
    CudaHelperStruct_LanczosFilter(const CudaHelperStruct_LanczosFilter&) = delete;
    CudaHelperStruct_LanczosFilter& operator=(const CudaHelperStruct_LanczosFilter&) = delete;

    // Makes the work image and the weight table for the current width and height. Call after
    // construction and after changing width and height.
    void init();
    // Frees the work image and the weight table; init makes the helper usable again.
    void release();

    // Rescales a four-channel image of the helper's size in place.
    void apply(const CudaHelperStruct_TexSurf& image);
};
