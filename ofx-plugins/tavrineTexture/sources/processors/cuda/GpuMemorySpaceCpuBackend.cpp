#include "GpuMemorySpace.h"

bool deviceMemoryIsHostMemory() {
    return true;
}

// Every stream the runtime makes gets an id that no later stream gets, whatever its handle.
std::uint64_t streamIdentity(cudaStream_t stream) {
    unsigned long long id = 0;
    if (cudaStreamGetId(stream, &id) != cudaSuccess) {
        cudaGetLastError();
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stream));
    }
    return id;
}

// The runtime looks a handle up by its value, so asking about a destroyed stream is safe here.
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
