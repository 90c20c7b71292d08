#include "CudaHalationStage.h"

#include "CudaColorTransforms.h"
#include "CudaHalationKernel.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"

namespace {

void copyImage(int width, int height, const CudaHelperStruct_TexSurf& source,
               const CudaHelperStruct_TexSurf& target, cudaStream_t stream) {
    gpuLaunch(k_write_TextureToSurface<float4>, pixelGrid(width, height), pixelBlock(), 0, stream,
              width, height, source.texObj, target.surfObj);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

} // namespace

// The glow is light spread in linear values: imageA keeps the linear frame while imageB is
// blurred in place, then the kernel turns both into the result in ACEScct.
void runHalationStage(CudaRenderContext& context, int width, int height,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    launchLinearization(width, height, *context.imageB, stream);
    copyImage(width, height, *context.imageB, *context.imageA, stream);
    context.halationFilter->apply(*context.imageB);
    launchHalation(width, height, *context.imageA, *context.imageB, settings, stream);
}
