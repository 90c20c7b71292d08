#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

#include "gpuRuntime/cudaRuntime.h"
#include "vorCommon/processors/cuda/CudaLuma.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"
#include "vorCommon/processors/cuda/CudaPixelOps.cuh"
#include "vorCommon/processors/cuda/CudaSpatialFilterKernels.cuh"
#include "vorCommon/processors/cuda/LaunchGeometry.h"

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_sobelFilter(int w, int h, cudaTextureObject_t source, cudaSurfaceObject_t target) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    float luma[3][3];
    for (int j = -1; j <= 1; ++j) {
        for (int i = -1; i <= 1; ++i) {
            const float4 sample =
                tex2D<float4>(source, pixelCentre(x + i, w), pixelCentre(y + j, h));
            luma[j + 1][i + 1] = lumaRec709(rgbOf(sample));
        }
    }
    writePixel(sobelMagnitude(luma), target, x, y);
}

void launchSobelFilter(int width, int height, const CudaHelperStruct_TexSurf& source,
                       const CudaHelperStruct_TexSurf& target, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_sobelFilter, stream, width, height, source.texObj, target.surfObj);
}

void launchAddMulFilter(int width, int height, float a, float b, const CudaHelperStruct_TexSurf& A,
                        const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& target,
                        cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_addMulFilter<float4>, stream, width, height, a, b, A.surfObj,
                               B.surfObj, target.surfObj);
}

void launchSubFilter(int width, int height, const CudaHelperStruct_TexSurf& A,
                     const CudaHelperStruct_TexSurf& B, const CudaHelperStruct_TexSurf& target,
                     cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_subFilter<float4>, stream, width, height, A.surfObj, B.surfObj,
                               target.surfObj);
}
