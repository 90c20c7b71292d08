#include "vorCommon/processors/cuda/CudaHelperStruct_TexSurf.h"

#include "vorCommon/processors/cuda/CudaErrorLog.h"

#include <cstring>

CudaHelperStruct_TexSurf::CudaHelperStruct_TexSurf(int width, int height, cudaStream_t stream,
                                                   int channels)
    : stream(stream), width(width), height(height), nChannels(channels) {
    setChannelDesc();
    create();
}

void CudaHelperStruct_TexSurf::setChannelDesc() {
    // One, two or three channels as asked; any other count gets four.
    const int usedChannels = nChannels >= 1 && nChannels <= 3 ? nChannels : 4;
    const auto bits = [usedChannels](int channel) { return channel < usedChannels ? 32 : 0; };
    channelDesc =
        cudaCreateChannelDesc(bits(0), bits(1), bits(2), bits(3), cudaChannelFormatKindFloat);
}

void CudaHelperStruct_TexSurf::create() {
    MORVELANE_CHECK_CUDA(cudaMallocArray(&cuArray, &channelDesc, static_cast<size_t>(width),
                                         static_cast<size_t>(height), cudaArraySurfaceLoadStore));

    std::memset(&resDesc, 0, sizeof(resDesc));
    resDesc.resType = cudaResourceTypeArray;
    resDesc.res.array.array = cuArray;

    std::memset(&texDesc, 0, sizeof(texDesc));
    texDesc.addressMode[0] = cudaAddressModeClamp;
    texDesc.addressMode[1] = cudaAddressModeClamp;
    texDesc.addressMode[2] = cudaAddressModeWrap;
    texDesc.filterMode = cudaFilterModeLinear;
    texDesc.readMode = cudaReadModeElementType;
    texDesc.normalizedCoords = 1;
    texDesc.mipmapFilterMode = cudaFilterModePoint;

    MORVELANE_CHECK_CUDA(cudaCreateTextureObject(&texObj, &resDesc, &texDesc, nullptr));
    MORVELANE_CHECK_CUDA(cudaCreateSurfaceObject(&surfObj, &resDesc));
}

void CudaHelperStruct_TexSurf::release() {
    if (texObj) {
        MORVELANE_CHECK_CUDA(cudaDestroyTextureObject(texObj));
        texObj = 0;
    }
    if (surfObj) {
        MORVELANE_CHECK_CUDA(cudaDestroySurfaceObject(surfObj));
        surfObj = 0;
    }
    if (cuArray) {
        MORVELANE_CHECK_CUDA(cudaFreeArray(cuArray));
        cuArray = nullptr;
    }
}

void releaseOwnedImage(CudaHelperStruct_TexSurf*& image) {
    if (image != nullptr) {
        image->release();
        delete image;
        image = nullptr;
    }
}

void waitForStreamWork(cudaStream_t stream) {
    MORVELANE_CHECK_CUDA(cudaStreamSynchronize(stream));
}
