#pragma once

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_ScratchImages.h"
#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <memory>

// In-place Lanczos-3 rescaling of a four-channel image by `scale` about its origin, keeping its
// pixel size. Every launch is only enqueued on `stream`. The helper owns the tap weights of its
// columns and rows; its work image, the copy of the input that the filter reads while it writes
// the image, is a scratch image of its owner shared with the owner's other helpers of the same
// size, or of its own when the owner gives none.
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
    // Where the work image comes from; set by an owner that shares it, before init.
    CudaHelperStruct_ScratchImages* scratch = nullptr;

    // The owner then calls init.
    CudaHelperStruct_LanczosFilter(cudaStream_t stream, int width, int height, int channels,
                                   float scale);
    // Waits for the stream, then frees the weight table.
    ~CudaHelperStruct_LanczosFilter();
    CudaHelperStruct_LanczosFilter(const CudaHelperStruct_LanczosFilter&) = delete;
    CudaHelperStruct_LanczosFilter& operator=(const CudaHelperStruct_LanczosFilter&) = delete;

    // Makes the work image and the weight table for the current width and height. Call after
    // construction and after changing width and height.
    void init();
    // Takes the work image, marking it as used by the owner's current frame; false when it cannot
    // be made. An owner that releases idle scratch images calls it in every frame that applies
    // the helper, before the apply.
    bool prepare();
    // Waits for the stream, then frees the weight table and lets go of the work image; init makes
    // the helper usable again.
    void release();

    // Rescales a four-channel image of the helper's size in place; launches nothing without its
    // work image or weight table.
    void apply(const CudaHelperStruct_TexSurf& image);

private:
    std::unique_ptr<CudaHelperStruct_ScratchImages> ownScratch;
};
