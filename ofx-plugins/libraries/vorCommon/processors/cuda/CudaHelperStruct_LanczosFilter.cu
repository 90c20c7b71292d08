#include "vorCommon/processors/cuda/CudaHelperStruct_LanczosFilter.h"

#include "gpuRuntime/cudaRuntime.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLanczosKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

#include <cstddef>

// The tap weights L(a (k - kLobes - f)), k = 0 to kTaps - 1, of each of the n pixels along one
// axis, f the fraction of the pixel's source position: the same for a whole column (or row), so
// computed once per column and once per row instead of once per pixel. kTaps floats per pixel.
__global__ void __launch_bounds__(kSegmentLength) k_lanczosWeights(int n, float s, float* weights) {
    const int i = pixelX();
    if (i >= n) {
        return;
    }
    lanczosDetail::tapWeights(i, s, n, weights + i * lanczosDetail::kTaps);
}

CudaHelperStruct_LanczosFilter::CudaHelperStruct_LanczosFilter(cudaStream_t stream, int width,
                                                               int height, int channels,
                                                               float scale)
    : stream(stream), width(width), height(height), nChannels(channels), scale(scale) {}

CudaHelperStruct_LanczosFilter::~CudaHelperStruct_LanczosFilter() {
    release();
}

void CudaHelperStruct_LanczosFilter::init() {
    release();
    if (scratch == nullptr) {
        ownScratch = std::make_unique<CudaHelperStruct_ScratchImages>(stream);
        scratch = ownScratch.get();
    }
    gridSize2D = pixelGrid(width, height);
    prepare();
    const std::size_t weightCount =
        (static_cast<std::size_t>(width) + static_cast<std::size_t>(height)) * lanczosDetail::kTaps;
    const cudaError_t allocated = cudaMalloc(&weightsDevice, weightCount * sizeof(float));
    MORVELANE_CHECK_CUDA(allocated);
    if (allocated != cudaSuccess) {
        weightsDevice = nullptr;
    }
}

// The same role as a blur's full-size work image: the two never hold anything across a call.
bool CudaHelperStruct_LanczosFilter::prepare() {
    workImage1 =
        scratch == nullptr ? nullptr : scratch->image(width, height, nChannels, kScratchRoleB);
    return workImage1 != nullptr;
}

// Frames queued before may still read the weights.
void CudaHelperStruct_LanczosFilter::release() {
    workImage1 = nullptr;
    if (weightsDevice != nullptr) {
        waitForStreamWork(stream);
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
    MORVELANE_CHECK_CUDA(cudaGetLastError());
    gpuLaunch(k_lanczosWeights, rowSegmentGrid(height, 1), segmentBlock(), 0, stream, height, scale,
              rowWeights);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
    gpuLaunch(k_write_TextureToSurface<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              image.texObj, workImage1->surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
    gpuLaunch(k_lanczosFilter<float4>, gridSize2D, blockSize2D, 0, stream, width, height,
              workImage1->surfObj, image.surfObj, scale, static_cast<const float*>(columnWeights),
              static_cast<const float*>(rowWeights));
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
