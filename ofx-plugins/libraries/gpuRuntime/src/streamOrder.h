#pragma once

// Stream semantics of the CPU backend. Work on a stream runs in queue order on the stream's
// worker, after the call that queued it has returned. The legacy default stream (0 or
// cudaStreamLegacy) orders itself with every blocking stream, as CUDA's does: its work waits for
// the work queued before it on those streams, and theirs waits for it. Here the legacy stream's
// work runs on the calling thread, which is one valid timing of that order.

#include "gpuRuntime/cudaRuntime.h"
#include "streamWorker.h"

namespace gpuRuntime {

bool isLegacyStream(cudaStream_t stream);

// Queues the task on the stream, or returns cudaErrorInvalidResourceHandle for a handle the
// runtime did not make. A task never runs once the device has a sticky error.
cudaError_t enqueueOnStream(cudaStream_t stream, StreamTask task);

// cudaErrorInvalidResourceHandle for a handle the runtime did not make, else cudaSuccess.
cudaError_t checkStream(cudaStream_t stream);

// Waits for the work queued on the stream so far.
cudaError_t synchronizeStream(cudaStream_t stream);

// Waits for the work queued on every stream so far.
void synchronizeDevice();

// cudaSuccess when the stream's work is done, cudaErrorNotReady while it is not.
cudaError_t queryStream(cudaStream_t stream);

} // namespace gpuRuntime
