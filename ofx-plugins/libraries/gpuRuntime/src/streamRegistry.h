#pragma once

// The streams this runtime made. A handle is looked up by its value only, so a pointer the
// runtime never made is refused without being dereferenced.

#include "gpuRuntime/cudaRuntime.h"
#include "streamWorker.h"

#include <memory>
#include <vector>

struct CUstream_st {
    CUstream_st(unsigned int streamFlags, unsigned long long streamId, int streamDevice)
        : flags(streamFlags), id(streamId), device(streamDevice) {}
    const unsigned int flags;
    // Unique in the process and never reused, unlike the handle's address.
    const unsigned long long id;
    // The device current when the stream was made; its work runs there.
    const int device;
    gpuRuntime::StreamWorker worker;
};

namespace gpuRuntime {

// The id of the legacy default stream; created streams count up from 1.
constexpr unsigned long long legacyStreamId = 0;

using StreamPointer = std::shared_ptr<CUstream_st>;

// A stream of the calling thread's current device.
cudaStream_t registerStream(unsigned int flags);

// Removes the stream from the registry and returns it, or null when the handle is unknown.
StreamPointer unregisterStream(cudaStream_t handle);

// The live stream behind a handle, or null when the handle is unknown.
StreamPointer findStream(cudaStream_t handle);

// The device whose work the handle queues: the stream's own, or for the legacy default stream the
// calling thread's current device; false when the handle is unknown.
bool streamDevice(cudaStream_t handle, int& device);

// Every live stream, or only those that synchronise with the legacy default stream.
std::vector<StreamPointer> liveStreams(bool blockingOnly);

} // namespace gpuRuntime
