#include "GpuMemorySpace.h"

bool deviceMemoryIsHostMemory() {
    return true;
}

// The CPU runtime gives its streams no id: a stream destroyed between two frames is found by
// isLiveStream, one replaced between two frames of the same handle is not.
std::uint64_t streamIdentity(cudaStream_t stream) {
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stream));
}

bool isLiveStream(cudaStream_t stream, std::uint64_t identity) {
    if (stream == nullptr) {
        return true;
    }
    const cudaError_t state = cudaStreamQuery(stream);
    if (state != cudaSuccess) {
        cudaGetLastError();
    }
    return state != cudaErrorInvalidResourceHandle && streamIdentity(stream) == identity;
}

// The CPU runtime has one device.
int currentDevice() {
    return 0;
}
