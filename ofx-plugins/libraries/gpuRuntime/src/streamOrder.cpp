#include "streamOrder.h"

#include "errorState.h"
#include "runtimeSettings.h"
#include "streamRegistry.h"

#include <deque>
#include <mutex>
#include <shared_mutex>
#include <utility>
#include <vector>

namespace gpuRuntime {
namespace {

// Held shared while work is queued on a blocking stream, exclusively while legacy-stream work
// runs, so neither can overtake the other.
std::shared_mutex& legacyOrder() {
    static std::shared_mutex* const order = new std::shared_mutex;
    return *order;
}

void runTask(const StreamTask& task, bool marker = false) {
    if (!marker && stickyError() != cudaSuccess) {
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

struct LateLegacyWork {
    std::mutex mutex;
    std::deque<StreamTask> tasks;
};

LateLegacyWork& lateLegacyWork() {
    static LateLegacyWork* const late = new LateLegacyWork;
    return *late;
}

// Lands the legacy stream's late work, in queue order. Callers hold legacyOrder, so no blocking
// stream takes new work meanwhile.
void landLateLegacyWork() {
    LateLegacyWork& late = lateLegacyWork();
    std::lock_guard<std::mutex> lock(late.mutex);
    while (!late.tasks.empty()) {
        const StreamTask task = std::move(late.tasks.front());
        late.tasks.pop_front();
        runTask(task);
    }
}

} // namespace

bool isLegacyStream(cudaStream_t stream) {
    return stream == nullptr || stream == cudaStreamLegacy;
}

cudaError_t enqueueOnStream(cudaStream_t stream, StreamTask task, bool marker) {
    if (isLegacyStream(stream)) {
        std::unique_lock<std::shared_mutex> order(legacyOrder());
        waitForBlockingStreams();
        landLateLegacyWork();
        runTask(task, marker);
        return cudaSuccess;
    }
    const StreamPointer target = findStream(stream);
    if (target == nullptr) {
        return cudaErrorInvalidResourceHandle;
    }
    StreamTask guarded = [work = std::move(task), marker] { runTask(work, marker); };
    if ((target->flags & cudaStreamNonBlocking) != 0) {
        target->worker.enqueue(std::move(guarded));
    } else {
        std::shared_lock<std::shared_mutex> order(legacyOrder());
        landLateLegacyWork();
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
        landLateLegacyWork();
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
    landLateLegacyWork();
    for (const StreamPointer& stream : liveStreams(false)) {
        stream->worker.waitIdle();
    }
}

cudaError_t queryStream(cudaStream_t stream) {
    if (isLegacyStream(stream)) {
        {
            std::unique_lock<std::shared_mutex> order(legacyOrder());
            landLateLegacyWork();
        }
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

void deferOnLegacyStream(StreamTask task) {
    std::unique_lock<std::shared_mutex> order(legacyOrder());
    waitForBlockingStreams();
    LateLegacyWork& late = lateLegacyWork();
    std::lock_guard<std::mutex> lock(late.mutex);
    late.tasks.push_back(std::move(task));
}

namespace {

struct WorkInFlight {
    std::mutex mutex;
    unsigned long long running = 0;
    std::vector<std::function<void()>> frees;
};

WorkInFlight& workInFlight() {
    static WorkInFlight* const inFlight = new WorkInFlight;
    return *inFlight;
}

} // namespace

RunningWork::RunningWork() {
    WorkInFlight& inFlight = workInFlight();
    std::lock_guard<std::mutex> lock(inFlight.mutex);
    ++inFlight.running;
}

RunningWork::~RunningWork() {
    WorkInFlight& inFlight = workInFlight();
    std::vector<std::function<void()>> frees;
    {
        std::lock_guard<std::mutex> lock(inFlight.mutex);
        if (--inFlight.running == 0) {
            frees.swap(inFlight.frees);
        }
    }
    for (const std::function<void()>& free : frees) {
        free();
    }
}

void freeWhenNothingRuns(std::function<void()> free) {
    WorkInFlight& inFlight = workInFlight();
    {
        std::lock_guard<std::mutex> lock(inFlight.mutex);
        if (inFlight.running != 0) {
            inFlight.frees.push_back(std::move(free));
            return;
        }
    }
    free();
}

cudaError_t releaseWhenUnused(const std::function<cudaError_t()>& release) {
    if (!strictAsynchrony()) {
        synchronizeDevice();
    }
    return release();
}

cudaError_t destroyWhenUnused(const std::function<std::function<void()>()>& detach) {
    return releaseWhenUnused([&detach] {
        std::function<void()> free = detach();
        if (!free) {
            return cudaErrorInvalidValue;
        }
        freeWhenNothingRuns(std::move(free));
        return cudaSuccess;
    });
}

} // namespace gpuRuntime
