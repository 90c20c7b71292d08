#include "CudaHalationStage.h"

#include "CudaColorTransforms.h"
#include "CudaHalationPixel.cuh"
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

// The glow is light spread in linear values: imageA gets the linear frame and imageB its blur,
// then the kernel turns both into the result in ACEScct.
void runHalationStage(CudaRenderContext& context, int width, int height,
                      const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    launchLinearizationInto(width, height, *context.imageB, *context.imageA, stream);
    context.halationFilter->apply(*context.imageA, *context.imageB);
    launchHalation(width, height, *context.imageA, *context.imageB, settings, stream);
}

} // namespace VOR
