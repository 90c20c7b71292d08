#pragma once

// Stream semantics of the CPU backend. Work on a stream runs in queue order on the stream's
// worker, after the call that queued it has returned. The legacy default stream (0 or
// cudaStreamLegacy) orders itself with every blocking stream, as CUDA's does: its work waits for
// the work queued before it on those streams, and theirs waits for it. Here the legacy stream's
// work runs on the calling thread, which is one valid timing of that order.

#include "gpuRuntime/cudaRuntime.h"
#include "streamWorker.h"

#include <functional>

namespace gpuRuntime {

bool isLegacyStream(cudaStream_t stream);

// Queues the task on the stream, or returns cudaErrorInvalidResourceHandle for a handle the
// runtime did not make. A task never runs once the device has a sticky error, unless it is a
// marker (an event's record), which must be reached whatever the device's state.
cudaError_t enqueueOnStream(cudaStream_t stream, StreamTask task, bool marker = false);

// cudaErrorInvalidResourceHandle for a handle the runtime did not make, else cudaSuccess.
cudaError_t checkStream(cudaStream_t stream);

// Waits for the work queued on the stream so far.
cudaError_t synchronizeStream(cudaStream_t stream);

// Waits for the work queued on every stream so far.
void synchronizeDevice();

// cudaSuccess when the stream's work is done, cudaErrorNotReady while it is not.
cudaError_t queryStream(cudaStream_t stream);

// Strict asynchrony: queues the task on the legacy stream to land late. It runs when the legacy
// stream next runs work, is synchronised or queried, when the device is synchronised, or before
// work queued later on a blocking stream; work on non-blocking streams does not wait for it.
void deferOnLegacyStream(StreamTask task);

// Held by a launch or a copy while it runs: memory and objects released meanwhile keep their
// storage until no launch or copy runs, so running work never touches freed memory.
class RunningWork {
public:
    RunningWork();
    ~RunningWork();
    RunningWork(const RunningWork&) = delete;
    RunningWork& operator=(const RunningWork&) = delete;
};

// Calls `free` at once when no launch or copy runs, else when the last one running ends.
void freeWhenNothingRuns(std::function<void()> free);

// Runs `release`, which makes the memory or object unreachable for work that starts later, once
// queued work is done with it: after all of it, or with strict asynchrony at once.
cudaError_t releaseWhenUnused(const std::function<cudaError_t()>& release);

// releaseWhenUnused for an object behind a handle: `detach` makes the handle dead and returns
// what frees the object, which runs once no launch or copy runs; it returns nothing for a handle
// that is not live, which is cudaErrorInvalidValue.
cudaError_t destroyWhenUnused(const std::function<std::function<void()>()>& detach);

} // namespace gpuRuntime
