#include "GpuMemorySpace.h"

bool deviceMemoryIsHostMemory() {
    return false;
}

// From CUDA 12.0 every stream has an id that no later stream gets, whatever its handle.
std::uint64_t streamIdentity(cudaStream_t stream) {
#if CUDART_VERSION >= 12000
    unsigned long long id = 0;
    if (cudaStreamGetId(stream, &id) == cudaSuccess) {
        return id;
    }
    cudaGetLastError();
#endif
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(stream));
}

// A handle whose stream was destroyed must not be passed to the runtime at all, so nothing is
// asked: such a context goes when it has been idle long enough, or beyond the bound.
bool isLiveStream(cudaStream_t, std::uint64_t) {
    return true;
}

int currentDevice() {
    int device = 0;
    if (cudaGetDevice(&device) != cudaSuccess) {
        cudaGetLastError();
        return 0;
    }
    return device;
}
