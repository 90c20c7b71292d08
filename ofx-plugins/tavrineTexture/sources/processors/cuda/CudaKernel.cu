#include "CudaKernel.h"

#include "CudaColorTransforms.h"
#include "CudaDiffusionStage.h"
#include "CudaFreqSepStage.h"
#include "CudaGrainStage.h"
#include "CudaHalationStage.h"
#include "LookStages.h"
#include "RenderContextSetup.h"
#include "RenderContextSizes.h"
#include "RenderContexts.h"
#include "gpuRuntime/backend.h"
#include "vorCommon/processors/cuda/CudaCopyKernels.cuh"
#include "vorCommon/Logger.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/CudaPixelLaunch.cuh"

#include <algorithm>
#include <string>

namespace {

// Frames after which an image no frame asked for is released: a stage switched off for about a
// second of playback gives its memory back, one toggled while grading keeps it.
constexpr unsigned kIdleFrames = 30;
// Frames after which the images of a size no frame asked for are released.
constexpr unsigned kResizedFrames = 2;

void copySource(int width, int height, FrameRows<const float4> src, FrameRows<float4> dst,
                cudaStream_t stream) {
    MORVELANE_LAUNCH_PER_PIXEL(k_write_BuffToBuff, stream, width, height, src, dst);
}

// The largest image the device can work on: its 2-D textures and surfaces, and the blur passes'
// grids, whose second dimension counts the rows of the horizontal and the columns of the vertical
// passes.
struct ImageLimit {
    int width;
    int height;
};

ImageLimit deviceImageLimit() {
    const int device = currentDevice();
    const auto attribute = [device](cudaDeviceAttr attr) {
        int value = 0;
        if (cudaDeviceGetAttribute(&value, attr, device) != cudaSuccess) {
            cudaGetLastError();
            return 0;
        }
        return value;
    };
    const int gridRows = attribute(cudaDevAttrMaxGridDimY);
    return {std::min({attribute(cudaDevAttrMaxTexture2DWidth),
                      attribute(cudaDevAttrMaxSurface2DWidth), gridRows}),
            std::min({attribute(cudaDevAttrMaxTexture2DHeight),
                      attribute(cudaDevAttrMaxSurface2DHeight), gridRows})};
}

bool fits(ImageSize size, ImageLimit limit) {
    return size.width <= limit.width && size.height <= limit.height;
}

std::string sizeText(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// A frame, or the grain images a grain frame makes from it, that the device cannot hold is
// refused before anything is made or launched, with one line that says why.
bool refusesTooLarge(int width, int height, const VOR::MorvelaneModulesSettings& settings) {
    if (copiesSourceUnchanged(settings)) {
        return false;
    }
    const ImageLimit limit = deviceImageLimit();
    const std::string largest =
        " the GPU's largest image of " + sizeText(limit.width, limit.height);
    if (!fits({width, height}, limit)) {
        Logger::log("Render refused: a " + sizeText(width, height) + " frame exceeds" + largest,
                    LogLevel::error, false);
        return true;
    }
    if (lookStagesOf(settings).grain) {
        const ImageSize grain =
            grainImageSize(width, height, settings.grain, settings.globalSettings.resolutionFactor);
        if (!fits(grain, limit)) {
            Logger::log("Render refused: the " + sizeText(grain.width, grain.height) +
                            " grain images of a " + sizeText(width, height) + " frame exceed" +
                            largest,
                        LogLevel::error, false);
            return true;
        }
    }
    return false;
}

CudaFrameStatus statusOf(const CudaFrameFailures& failures) {
    if (!failures.any()) {
        return CudaFrameStatus::rendered;
    }
    return failures.outOfMemory() ? CudaFrameStatus::outOfMemory : CudaFrameStatus::renderFailed;
}

void runLookStages(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, const LookStages& stages,
                   FrameRows<const float4> src, FrameRows<float4> dst, cudaStream_t stream) {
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
                                VOR::MorvelaneModulesSettings settings, FrameRows<const float4> src,
                                FrameRows<float4> dst) {
    if (refusesTooLarge(width, height, settings)) {
        return CudaFrameStatus::tooLarge;
    }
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
    context.images.releaseIdle(kIdleFrames, kResizedFrames);
    return statusOf(failures);
}
