#include "vorCommon/processors/cuda/CudaHelperStruct_LanczosFilter.h"

#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLanczosKernel.cuh"

#include <cstddef>

CudaHelperStruct_LanczosFilter::CudaHelperStruct_LanczosFilter(cudaStream_t stream, int width,
                                                               int height, int channels,
                                                               float scale)
    : stream(stream), width(width), height(height), nChannels(channels), scale(scale) {}

void CudaHelperStruct_LanczosFilter::init() {
    release();
    gridSize2D = pixelGrid(width, height);
    workImage1 = new CudaHelperStruct_TexSurf(width, height, stream, nChannels);
    const std::size_t weightCount =
        (static_cast<std::size_t>(width) + static_cast<std::size_t>(height)) * lanczosDetail::kTaps;
    const cudaError_t allocated = cudaMalloc(&weightsDevice, weightCount * sizeof(float));
    MORVELANE_CHECK_CUDA(allocated);
    if (allocated != cudaSuccess) {
        weightsDevice = nullptr;
    }
}

void CudaHelperStruct_LanczosFilter::release() {
    releaseOwnedImage(workImage1);
    if (weightsDevice != nullptr) {
        MORVELANE_CHECK_CUDA(cudaFree(weightsDevice));
        weightsDevice = nullptr;
    }
}

void CudaHelperStruct_LanczosFilter::apply(const CudaHelperStruct_TexSurf& image) {
    // Not initialised: nothing to work in.
    if (workImage1 == nullptr || weightsDevice == nullptr) {
        return;
    }
    float* columnWeights = weightsDevice;
    float* rowWeights = weightsDevice + static_cast<std::size_t>(width) * lanczosDetail::kTaps;
    gpuLaunch(k_lanczosWeights, rowSegmentGrid(width, 1), segmentBlock(), 0, stream, width, scale,
              columnWeights);
    gpuLaunch(k_lanczosWeights, rowSegmentGrid(height, 1), segmentBlock(), 0, stream, height, scale,
              rowWeights);
    gpuLaunch(k_write_TextureToSurface<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              image.texObj, workImage1->surfObj);
    gpuLaunch(k_lanczosFilter<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              workImage1->surfObj, image.surfObj, scale, static_cast<const float*>(columnWeights),
              static_cast<const float*>(rowWeights));
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
