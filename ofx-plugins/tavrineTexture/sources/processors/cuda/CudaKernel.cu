#include "CudaKernel.h"

#include "CudaColorTransforms.h"
#include "CudaDevice.h"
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

namespace VOR {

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
// refused before anything is made or launched; the text says why.
std::string tooLargeReason(int width, int height, const VOR::MorvelaneModulesSettings& settings) {
    if (copiesSourceUnchanged(settings)) {
        return {};
    }
    const ImageLimit limit = deviceImageLimit();
    const std::string largest =
        " the GPU's largest image of " + sizeText(limit.width, limit.height);
    if (!fits({width, height}, limit)) {
        return "a " + sizeText(width, height) + " frame exceeds" + largest;
    }
    if (lookStagesOf(settings).grain) {
        const ImageSize grain =
            grainImageSize(width, height, settings.grain, settings.globalSettings.resolutionFactor);
        if (!fits(grain, limit)) {
            return "the " + sizeText(grain.width, grain.height) + " grain images of a " +
                   sizeText(width, height) + " frame exceed" + largest;
        }
    }
    return {};
}

// A frame refused before any work: one line in the log, and the reason for the host.
CudaFrameStatus refuse(CudaFrameStatus status, const std::string& why, std::string* reason) {
    Logger::log("Render refused: " + why, LogLevel::error, false);
    if (reason != nullptr) {
        *reason = why;
    }
    return status;
}

// A frame whose set-up failed is never reported as rendered, even when no call failed.
CudaFrameStatus statusOf(bool queued, const CudaFrameFailures& failures, int width, int height,
                         std::string* reason) {
    if (queued && !failures.any()) {
        return CudaFrameStatus::rendered;
    }
    if (reason != nullptr) {
        *reason =
            failures.outOfMemory()
                ? "the GPU has too little free memory for a " + sizeText(width, height) + " frame"
                : std::string("the GPU work failed with ") + cudaGetErrorName(failures.first());
    }
    return failures.outOfMemory() ? CudaFrameStatus::outOfMemory : CudaFrameStatus::renderFailed;
}

void runLookStages(CudaRenderContext& context, int width, int height,
                   const VOR::MorvelaneModulesSettings& settings, const LookStages& stages,
                   FrameRows<const float4> src, FrameRows<float4> dst, cudaStream_t stream) {
    launchInitModule(width, height, src, *context.imageB, settings, stages.diffusion, stream);
    if (stages.diffusion) {
        runDiffusionStage(context, width, height, settings, stream);
    }
    if (stages.freqSep) {
        runFreqSepStage(context, width, height, settings, stream);
    }
    if (stages.halation) {
        runHalationStage(context, width, height, settings, stream);
    }
    // The grain's last kernel does the output transform as well.
    if (stages.grain) {
        runGrainStage(context, width, height, settings, FrameOutput{src, dst}, stream);
        return;
    }
    launchOutModule(width, height, *context.imageB, src, dst, settings, stream);
}

// Where a frame comes from and goes.
struct FrameTarget {
    cudaStream_t stream;
    int device;
    int width;
    int height;
    FrameRows<const float4> src;
    FrameRows<float4> dst;
};

// Queues the frame in its stream's context. False when the context could not be set up: nothing
// was launched, and the context and the device's other idle contexts are released, so that a
// second try starts afresh with the memory they held.
bool queueFrame(const FrameTarget& frame, const VOR::MorvelaneModulesSettings& settings,
                CudaFrameFailures& failures) {
    const int width = frame.width;
    const int height = frame.height;
    RenderContextLease lease(frame.stream, frame.device, width, height);
    // A failure left by work outside the pipeline is not this frame's.
    cudaGetLastError();
    CudaRenderContext& context = lease.context();
    if (lease.isNew()) {
        MORVELANE_CHECK_CUDA(
            cudaEventCreateWithFlags(&context.frameFinished, cudaEventDisableTiming));
    }
    if (context.frameFinished == nullptr) {
        lease.drop();
        return false;
    }
    context.images.nextFrame();

    // A reduced-scale frame leaves the context as the last full-scale frame set it up.
    if (!settings.renderScaleBelowOne && !lease.isNew()) {
        // The old size's images go before the new size's are made, so that the two sizes never
        // need the device's memory at once.
        if (width != context.width || height != context.height) {
            context.images.releaseAll();
        }
        noteFullScaleFrame(context, width, height, settings);
    } else if (lease.isNew()) {
        context.resolutionFactor = settings.globalSettings.resolutionFactor;
    }

    if (copiesSourceUnchanged(settings)) {
        copySource(width, height, frame.src, frame.dst, frame.stream);
    } else {
        const LookStages stages = lookStagesOf(settings);
        if (!prepareRenderContext(context, frame.stream, width, height, settings, stages) ||
            failures.any()) {
            // Uploads the set-up queued end before the dropped context frees their memory.
            MORVELANE_CHECK_CUDA(cudaEventRecord(context.frameFinished, frame.stream));
            lease.drop();
            return false;
        }
        runLookStages(context, width, height, settings, stages, frame.src, frame.dst, frame.stream);
    }
    MORVELANE_CHECK_CUDA(cudaEventRecord(context.frameFinished, frame.stream));
    context.images.releaseIdle(kIdleFrames, kResizedFrames);
    return true;
}

} // namespace

CudaFrameStatus runCudaPipeline(cudaStream_t stream, int width, int height,
                                VOR::MorvelaneModulesSettings settings, FrameRows<const float4> src,
                                FrameRows<float4> dst, std::string* reason) {
    if (!isFrameBufferAligned(src) || !isFrameBufferAligned(dst)) {
        return refuse(CudaFrameStatus::misalignedImage,
                      "the host's image is not aligned to 16 bytes", reason);
    }
    const int device = streamDevice(stream, src.row0);
    const ScopedDevice onDevice(device);
    const std::string unsupported = cudaDeviceProblem(device);
    if (!unsupported.empty()) {
        return refuse(CudaFrameStatus::unsupportedDevice, unsupported, reason);
    }
    const std::string tooLarge = tooLargeReason(width, height, settings);
    if (!tooLarge.empty()) {
        return refuse(CudaFrameStatus::tooLarge, tooLarge, reason);
    }
    const FrameTarget frame{stream, device, width, height, src, dst};
    CudaFrameFailures failures;
    bool queued = queueFrame(frame, settings, failures);
    if (!queued && failures.outOfMemory()) {
        // The dropped context and the device's idle contexts held what the frame lacked.
        Logger::log("GPU memory short: released the idle render contexts, trying the frame again",
                    LogLevel::info, false);
        failures.retry();
        cudaGetLastError();
        queued = queueFrame(frame, settings, failures);
    }
    return statusOf(queued, failures, width, height, reason);
}

} // namespace VOR
