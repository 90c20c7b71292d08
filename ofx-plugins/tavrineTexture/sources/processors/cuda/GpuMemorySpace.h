#pragma once

#include "gpuRuntime/cudaRuntime.h"

#include <cstdint>

// Whether the GPU backend's device memory is the host's own memory. On the CPU backend it is, so
// the frame buffers of a host that renders without CUDA can be handed to the frame pipeline as
// they are; with a real GPU they cannot. The build links the one answer of its backend.
bool deviceMemoryIsHostMemory();

// What tells a stream from a later one at the same handle value: the runtime's stream id where
// the backend has one, else the handle itself.
std::uint64_t streamIdentity(cudaStream_t stream);

// The stream still exists and is the one that had this identity, where the backend can tell
// without touching a destroyed stream; otherwise true.
bool isLiveStream(cudaStream_t stream, std::uint64_t identity);

// The device the host renders on.
int currentDevice();
