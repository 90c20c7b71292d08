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

// Frames after which an image no frame asked for is released: a stage switched off for about a
// second of playback gives its memory back, one toggled while grading keeps it.
constexpr unsigned kIdleFrames = 30;

void copySource(int width, int height, const float4* src, float4* dst, cudaStream_t stream) {
    gpuLaunch(k_write_BuffToBuff, pixelGrid(width, height), pixelBlock(), 0, stream, width, height,
              src, dst);
    MORVELANE_CHECK_CUDA(cudaGetLastError());
}

CudaFrameStatus statusOf(const CudaFrameFailures& failures) {
    if (!failures.any()) {
        return CudaFrameStatus::rendered;
    }
    return failures.outOfMemory() ? CudaFrameStatus::outOfMemory : CudaFrameStatus::renderFailed;
}

void runLookStages(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, const LookStages& stages,
                   const float4* src, float4* dst, cudaStream_t stream) {
    launchInitModule(width, height, src, *context.imageB, settings, stream);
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

} // namespace

CudaFrameStatus runCudaPipeline(cudaStream_t stream, int width, int height,
                                VOR::MorvelaneModulesSettings settings, const float4* src,
                                float4* dst) {
    CudaFrameFailures failures;
    RenderContextLease lease(stream, width, height);
    // A failure left by work outside the pipeline is not this frame's.
    cudaGetLastError();
    CudaRenderContext& context = lease.context();
    context.images.nextFrame();

    // A reduced-scale frame leaves the context as the last full-scale frame set it up.
    if (!settings.renderScaleBelowOne && !lease.isNew()) {
        noteFullScaleFrame(context, width, height, settings);
    } else if (lease.isNew()) {
        context.resolutionFactor = settings.globalSettings.resolutionFactor;
    }

    if (copiesSourceUnchanged(settings)) {
        copySource(width, height, src, dst, stream);
    } else {
        const LookStages stages = lookStagesOf(settings);
        if (!prepareRenderContext(context, stream, width, height, settings, stages) ||
            failures.any()) {
            lease.drop();
            return failures.outOfMemory() ? CudaFrameStatus::outOfMemory
                                          : CudaFrameStatus::renderFailed;
        }
        runLookStages(context, width, height, settings, stages, src, dst, stream);
    }
    context.images.releaseIdle(kIdleFrames);
    return statusOf(failures);
}
