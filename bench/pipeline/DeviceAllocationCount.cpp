#include "DeviceAllocationCount.h"

#include "gpuRuntime/cudaRuntime.h"

#include <dlfcn.h>

#include <atomic>

// The CPU runtime keeps no count of its allocations, so this program defines the three entry
// points itself: an executable's symbols come first in lookup, every call of the pipeline lands
// here, is counted and goes on to the runtime library's definition.

namespace {

std::atomic<std::uint64_t> allocations{0};

template <class Function> Function runtimeEntry(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

std::uint64_t deviceAllocationCount() {
    return allocations.load();
}

extern "C" {

cudaError_t cudaMalloc(void** devPtr, std::size_t size) noexcept {
    using Entry = cudaError_t (*)(void**, std::size_t) noexcept;
    static const Entry entry = runtimeEntry<Entry>("cudaMalloc");
    ++allocations;
    return entry(devPtr, size);
}

cudaError_t cudaMallocArray(cudaArray_t* array, const cudaChannelFormatDesc* desc,
                            std::size_t width, std::size_t height, unsigned int flags) noexcept {
    using Entry = cudaError_t (*)(cudaArray_t*, const cudaChannelFormatDesc*, std::size_t,
                                  std::size_t, unsigned int) noexcept;
    static const Entry entry = runtimeEntry<Entry>("cudaMallocArray");
    ++allocations;
    return entry(array, desc, width, height, flags);
}

cudaError_t cudaHostAlloc(void** pHost, std::size_t size, unsigned int flags) noexcept {
    using Entry = cudaError_t (*)(void**, std::size_t, unsigned int) noexcept;
    static const Entry entry = runtimeEntry<Entry>("cudaHostAlloc");
    ++allocations;
    return entry(pHost, size, flags);
}

} // extern "C"
