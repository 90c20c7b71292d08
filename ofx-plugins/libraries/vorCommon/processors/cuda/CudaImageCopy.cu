#include "vorCommon/processors/cuda/CudaImageCopy.h"

#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"

void copyImage(int width, int height, const CudaHelperStruct_TexSurf& source,
               const CudaHelperStruct_TexSurf& target, cudaStream_t stream) {
    gpuLaunch(k_write_TextureToSurface<float4>, pixelGrid(width, height), pixelBlock(), 0, stream,
              width, height, source.texObj, target.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}
