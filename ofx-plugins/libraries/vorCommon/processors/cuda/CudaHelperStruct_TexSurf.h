#pragma once

#include "gpuRuntime/cudaRuntime.h"

// One GPU work image: a 2-D array of 32-bit float elements with 1, 2 or 4 channels, read through
// a normalised, bilinear, edge-clamped texture and written through a surface (byte x, row y).
// A plain record: copies share the GPU objects, which only release() frees.
struct CudaHelperStruct_TexSurf {
    cudaArray_t cuArray = nullptr;
    cudaTextureObject_t texObj = 0;
    cudaSurfaceObject_t surfObj = 0;
    cudaChannelFormatDesc channelDesc{};
    cudaResourceDesc resDesc{};
    cudaTextureDesc texDesc{};
    cudaStream_t stream = nullptr;
    int width = 0;
    int height = 0;
    int nChannels = 0;

    // Ready for use on return; failures are logged and leave the handles cleared.
    CudaHelperStruct_TexSurf(int width, int height, cudaStream_t stream, int channels);

    void setChannelDesc();
    void create();
    // Skips cleared handles, so releasing twice or after a failed create is harmless.
    void release();
};

// Releases an image its owner holds by pointer, deletes the record and clears the pointer; a null
// pointer is left alone.
void releaseOwnedImage(CudaHelperStruct_TexSurf*& image);

// Returns once the work queued on the stream so far has run, so that what it uses can be freed:
// CUDA does not make a free wait for queued work. Only for a stream that still exists: an owner
// whose stream may be gone waits for an event it recorded on it instead.
void waitForStreamWork(cudaStream_t stream);
