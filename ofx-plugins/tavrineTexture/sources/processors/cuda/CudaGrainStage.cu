#include "CudaGrainStage.h"

#include "CudaColorTransforms.h"
#include "CudaGrainKernels.h"
#include "GrainRandoms.h"
#include "RenderContextSizes.h"
#include "vorCommon/processors/cuda/CudaSource_SpatialFilters.h"

void runGrainStage(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, cudaStream_t stream) {
    launchLinearization(width, height, *context.imageB, stream);
    launchSobelFilter(width, height, *context.imageB, *context.edgeMask, stream);
    context.edgeFilter->apply(*context.edgeMask);

    const GrainRandoms randoms = drawGrainRandoms(context, grainSeedWord(settings.grain));
    // The size the grain images were made at, which the change detection keeps in step with the
    // frame's grainImageSize.
    const ImageSize layers{context.grainLayer1->width, context.grainLayer1->height};
    launchGrainInit(layers, randoms, *context.grainLayer1, *context.grainLayer2,
                    *context.grainLayer3, stream);
    context.grainLayerFilter1->apply(*context.grainLayer1);
    context.grainLayerFilter2->apply(*context.grainLayer2);
    context.grainLayerFilter3->apply(*context.grainLayer3);
    launchGrainShuffleLayers(layers, *context.grainLayer1, *context.grainLayer2,
                             *context.grainLayer3, *context.grainImage1, *context.grainImage2,
                             stream);
    context.grainResampler1->apply(*context.grainImage1);
    context.grainResampler2->apply(*context.grainImage2);

    launchGrainExec(width, height, *context.imageB, *context.edgeMask, *context.grainImage1,
                    *context.grainImage2, settings, stream);
}
