#include "CudaHalationStage.h"

#include "CudaColorTransforms.h"
#include "CudaHalationPixel.cuh"
#include "vorCommon/processors/cuda/CudaGaussianFinish.cuh"
#include "vorCommon/processors/cuda/CudaPixelIndex.cuh"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

__global__ void __launch_bounds__(kPixelBlockThreads)
    k_halationModule(int w, int h, cudaSurfaceObject_t surfaceA, cudaSurfaceObject_t surfaceB,
                     VOR::MorvelaneModulesSettings settings) {
    const int x = pixelX();
    const int y = pixelY();
    if (x >= w || y >= h) {
        return;
    }
    const VOR::HalationModuleSettings& halation = settings.halation;
    writePixel(halationPixel(readPixel<float4>(surfaceA, x, y), readPixel<float4>(surfaceB, x, y),
                             halationTint(halation), halation),
               surfaceB, x, y);
}

namespace VOR {

void launchHalation(int width, int height, const CudaHelperStruct_TexSurf& linearFrame,
                    const CudaHelperStruct_TexSurf& blurred,
                    const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_halationModule, stream, width, height, linearFrame.surfObj,
                               blurred.surfObj, settings);
}

// The glow is light spread in linear values: imageA gets the linear frame, and the last pass of
// its blur turns each pixel and its blur into the result in ACEScct in imageB; a blur that cannot
// end so leaves its blur in imageB for the halation kernel.
void runHalationStage(CudaRenderContext& context, int width, int height,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    launchLinearizationInto(width, height, *context.imageB, *context.imageA, stream);
    CudaHelperStruct_GaussianFilter& filter = *context.halationFilter;
    GaussianLastPass last{};
    if (filter.blurUpToLastPass(*context.imageA, last)) {
        launchGaussianLastPass(
            filter, last,
            HalationFinish{context.imageA->surfObj, context.imageB->surfObj, settings.halation});
        return;
    }
    filter.apply(*context.imageA, *context.imageB);
    launchHalation(width, height, *context.imageA, *context.imageB, settings, stream);
}

} // namespace VOR
