#include "CudaKernel.h"

#include "CudaColorTransforms.h"
#include "CudaDiffusionStage.h"
#include "CudaFreqSepStage.h"
#include "CudaGrainStage.h"
#include "CudaHalationStage.h"
#include "CudaLookStages.h"
#include "CudaRenderContextSetup.h"
#include "CudaRenderContexts.h"
#include "gpuRuntime/launch.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaLaunchGeometry.h"

namespace {

void copySource(int width, int height, const float4* src, float4* dst, cudaStream_t stream) {
    gpuLaunch(k_write_BuffToBuff, pixelGrid(width, height), pixelBlock(), 0, stream, width, height,
              src, dst);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

} // namespace

void runCudaPipeline(cudaStream_t stream, int width, int height,
                     VOR::MorvelaneModulesSettings settings, const float4* src, float4* dst) {
    const StreamRenderContext found = renderContextOf(stream, width, height, settings);
    CudaRenderContext& context = found.context;
    // A reduced-scale frame leaves a known context as the last full-scale frame set it up.
    if (!found.isNew && !settings.renderScaleBelowOne) {
        retuneRenderContext(context, stream, width, height, settings);
    }

    if (copiesSourceUnchanged(settings)) {
        copySource(width, height, src, dst, stream);
        return;
    }

    launchInitModule(width, height, src, *context.imageB, settings, stream);
    const LookStages stages = lookStagesOf(settings);
    if (stages.diffusion) {
        runDiffusionStage(context, width, height, settings, stream);
    }
    if (stages.freqSep) {
        runFreqSepStage(context, width, height, settings, stream);
    }
    if (stages.halation) {
        runHalationStage(context, width, height, settings, stream);
    }
    if (stages.grain) {
        runGrainStage(context, width, height, settings, stream);
    }
    launchOutModule(width, height, *context.imageB, src, dst, settings, stream);
}
