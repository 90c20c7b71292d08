#include "streamOrder.h"

#include "errorState.h"
#include "streamRegistry.h"

#include <mutex>
#include <shared_mutex>
#include <utility>

namespace gpuRuntime {
namespace {

// Held shared while work is queued on a blocking stream, exclusively while legacy-stream work
// runs, so neither can overtake the other.
std::shared_mutex& legacyOrder() {
    static std::shared_mutex* const order = new std::shared_mutex;
    return *order;
}

void runTask(const StreamTask& task) {
    if (stickyError() != cudaSuccess) {
        return;
    }
    try {
        task();
    } catch (...) {
        raiseStickyError(cudaErrorUnknown);
    }
}

void waitForBlockingStreams() {
    for (const StreamPointer& stream : liveStreams(true)) {
        stream->worker.waitIdle();
    }
}

} // namespace

bool isLegacyStream(cudaStream_t stream) {
    return stream == nullptr || stream == cudaStreamLegacy;
}

cudaError_t enqueueOnStream(cudaStream_t stream, StreamTask task) {
    if (isLegacyStream(stream)) {
        std::unique_lock<std::shared_mutex> order(legacyOrder());
        waitForBlockingStreams();
        runTask(task);
        return cudaSuccess;
    }
    const StreamPointer target = findStream(stream);
    if (target == nullptr) {
        return cudaErrorInvalidResourceHandle;
    }
    StreamTask guarded = [work = std::move(task)] { runTask(work); };
    if ((target->flags & cudaStreamNonBlocking) != 0) {
        target->worker.enqueue(std::move(guarded));
    } else {
        std::shared_lock<std::shared_mutex> order(legacyOrder());
        target->worker.enqueue(std::move(guarded));
    }
    return cudaSuccess;
}

cudaError_t checkStream(cudaStream_t stream) {
    return isLegacyStream(stream) || findStream(stream) != nullptr ? cudaSuccess
                                                                   : cudaErrorInvalidResourceHandle;
}

cudaError_t synchronizeStream(cudaStream_t stream) {
    if (isLegacyStream(stream)) {
        std::unique_lock<std::shared_mutex> order(legacyOrder());
        waitForBlockingStreams();
        return cudaSuccess;
    }
    const StreamPointer target = findStream(stream);
    if (target == nullptr) {
        return cudaErrorInvalidResourceHandle;
    }
    target->worker.waitIdle();
    return cudaSuccess;
}

void synchronizeDevice() {
    std::unique_lock<std::shared_mutex> order(legacyOrder());
    for (const StreamPointer& stream : liveStreams(false)) {
        stream->worker.waitIdle();
    }
}

cudaError_t queryStream(cudaStream_t stream) {
    if (isLegacyStream(stream)) {
        for (const StreamPointer& blocking : liveStreams(true)) {
            if (!blocking->worker.isIdle()) {
                return cudaErrorNotReady;
            }
        }
        return cudaSuccess;
    }
    const StreamPointer target = findStream(stream);
    if (target == nullptr) {
        return cudaErrorInvalidResourceHandle;
    }
    return target->worker.isIdle() ? cudaSuccess : cudaErrorNotReady;
}

} // namespace gpuRuntime
