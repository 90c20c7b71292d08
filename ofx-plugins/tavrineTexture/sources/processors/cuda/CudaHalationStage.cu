#include "CudaHalationStage.h"

#include "CudaColorTransforms.h"
#include "CudaHalationKernel.h"
#include "vorCommon/processors/cuda/CudaImageCopy.h"

// The glow is light spread in linear values: imageA keeps the linear frame while imageB is
// blurred in place, then the kernel turns both into the result in ACEScct.
void runHalationStage(CudaRenderContext& context, int width, int height,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    launchLinearization(width, height, *context.imageB, stream);
    copyImage(width, height, *context.imageB, *context.imageA, stream);
    context.halationFilter->apply(*context.imageB);
    launchHalation(width, height, *context.imageA, *context.imageB, settings, stream);
}
