#pragma once

// What the effect's host code must know of the backend beyond the runtime calls themselves: where
// device memory lives, how streams are told apart and which device renders.

#include "gpuRuntime/cudaRuntime.h"

#include <cstdint>

#if defined(__CUDACC__) || defined(MORVELANE_CUDA_BACKEND)

// Device memory is the GPU's own: the frame buffers of a host that renders without CUDA cannot be
// handed to the frame pipeline.
inline bool deviceMemoryIsHostMemory() {
    return false;
}

// What tells a stream from a later one at the same handle value. From CUDA 12.0 every stream has
// an id that no later stream gets, whatever its handle; before it, the handle itself.
inline std::uint64_t streamIdentity(cudaStream_t stream) {
#if CUDART_VERSION >= 12000
    unsigned long long id = 0;
    if (cudaStreamGetId(stream, &id) == cudaSuccess) {
        return id;
    }
    cudaGetLastError();
#endif
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stream));
}

// Whether the stream still exists and is the one that had this identity. A handle whose stream
// was destroyed must not be passed to the runtime at all, so nothing is asked: such a context goes
// when it has been idle long enough, or beyond the bound.
inline bool isLiveStream(cudaStream_t, std::uint64_t) {
    return true;
}

#else

// Device memory is the host's own: the frame buffers of a host that renders without CUDA can be
// handed to the frame pipeline as they are.
inline bool deviceMemoryIsHostMemory() {
    return true;
}

// What tells a stream from a later one at the same handle value: every stream the runtime makes
// gets an id that no later stream gets, whatever its handle.
inline std::uint64_t streamIdentity(cudaStream_t stream) {
    unsigned long long id = 0;
    if (cudaStreamGetId(stream, &id) != cudaSuccess) {
        cudaGetLastError();
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stream));
    }
    return id;
}

// Whether the stream still exists and is the one that had this identity. The runtime looks a
// handle up by its value, so asking about a destroyed stream is safe here.
inline bool isLiveStream(cudaStream_t stream, std::uint64_t identity) {
    if (stream == nullptr) {
        return true;
    }
    const cudaError_t state = cudaStreamQuery(stream);
    if (state != cudaSuccess) {
        cudaGetLastError();
    }
    return state != cudaErrorInvalidResourceHandle && streamIdentity(stream) == identity;
}

#endif

// The calling thread's current device.
inline int currentDevice() {
    int device = 0;
    if (cudaGetDevice(&device) != cudaSuccess) {
        cudaGetLastError();
        return 0;
    }
    return device;
}
