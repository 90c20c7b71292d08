#include "vorCommon/processors/cuda/CudaHelperStruct_LanczosFilter.h"

#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLanczosKernel.cuh"

CudaHelperStruct_LanczosFilter::CudaHelperStruct_LanczosFilter(cudaStream_t stream, int width,
                                                               int height, int channels,
                                                               float scale)
    : stream(stream), width(width), height(height), nChannels(channels), scale(scale) {}

void CudaHelperStruct_LanczosFilter::init() {
    release();
    gridSize2D = pixelGrid(width, height);
    workImage1 = new CudaHelperStruct_TexSurf(width, height, stream, nChannels);
    workImage2 = new CudaHelperStruct_TexSurf(width, height, stream, nChannels);
}

void CudaHelperStruct_LanczosFilter::release() {
    releaseOwnedImage(workImage1);
    releaseOwnedImage(workImage2);
}

void CudaHelperStruct_LanczosFilter::apply(const CudaHelperStruct_TexSurf& image) {
    // Not initialised: nothing to work in.
    if (workImage1 == nullptr || workImage2 == nullptr) {
        return;
    }
    gpuLaunch(k_write_TextureToSurface<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              image.texObj, workImage1->surfObj);
    gpuLaunch(k_lanczosFilter<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              workImage1->surfObj, workImage2->surfObj, scale);
    gpuLaunch(k_write_TextureToSurface<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              workImage2->texObj, image.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
