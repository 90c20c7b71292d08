#pragma once

// The streams this runtime made. A handle is looked up by its value only, so a pointer the
// runtime never made is refused without being dereferenced.

#include "gpuRuntime/cudaRuntime.h"
#include "streamWorker.h"

#include <memory>
#include <vector>

struct CUstream_st {
    CUstream_st(unsigned int streamFlags, unsigned long long streamId)
        : flags(streamFlags), id(streamId) {}
    const unsigned int flags;
    // Unique in the process and never reused, unlike the handle's address.
    const unsigned long long id;
    gpuRuntime::StreamWorker worker;
};

namespace gpuRuntime {

// The id of the legacy default stream; created streams count up from 1.
constexpr unsigned long long legacyStreamId = 0;

using StreamPointer = std::shared_ptr<CUstream_st>;

cudaStream_t registerStream(unsigned int flags);

// Removes the stream from the registry and returns it, or null when the handle is unknown.
StreamPointer unregisterStream(cudaStream_t handle);

// The live stream behind a handle, or null when the handle is unknown.
StreamPointer findStream(cudaStream_t handle);

// Every live stream, or only those that synchronise with the legacy default stream.
std::vector<StreamPointer> liveStreams(bool blockingOnly);

} // namespace gpuRuntime
