#include "vorCommon/processors/cuda/CudaImageCopy.h"

#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

void copyImage(int width, int height, const CudaHelperStruct_TexSurf& source,
               const CudaHelperStruct_TexSurf& target, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_write_TextureToSurface<float4>, stream, width, height,
                               source.texObj, target.surfObj);
}
