#include "apiCall.h"
#include "copyChecks.h"
#include "deviceProperties.h"
#include "memoryRegistry.h"
#include "streamCopy.h"
#include "streamOrder.h"

#include <cstring>

namespace {

constexpr unsigned int knownHostAllocFlags =
    cudaHostAllocPortable | cudaHostAllocMapped | cudaHostAllocWriteCombined;

cudaError_t allocate(void** pointer, std::size_t size, gpuRuntime::MemoryKind kind) {
    if (pointer == nullptr) {
        return cudaErrorInvalidValue;
    }
    *pointer = nullptr;
    if (size == 0) {
        return cudaSuccess;
    }
    if (size > gpuRuntime::deviceProperties().totalGlobalMem) {
        return cudaErrorMemoryAllocation;
    }
    *pointer = gpuRuntime::allocateMemory(size, kind);
    return *pointer != nullptr ? cudaSuccess : cudaErrorMemoryAllocation;
}

// Frees after the device is done with all queued work, as cudaFree synchronises.
cudaError_t release(void* pointer, gpuRuntime::MemoryKind kind) {
    if (pointer == nullptr) {
        return cudaSuccess;
    }
    gpuRuntime::synchronizeDevice();
    return gpuRuntime::releaseMemory(pointer, kind) ? cudaSuccess : cudaErrorInvalidValue;
}

cudaError_t copy(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind,
                 cudaStream_t stream) {
    gpuRuntime::CopyDirection direction;
    if (!gpuRuntime::copyDirection(kind, direction)) {
        return cudaErrorInvalidMemcpyDirection;
    }
    if (count == 0) {
        return gpuRuntime::checkStream(stream);
    }
    if (!gpuRuntime::isValidCopySide(src, count, direction.source) ||
        !gpuRuntime::isValidCopySide(dst, count, direction.destination)) {
        return cudaErrorInvalidValue;
    }
    return gpuRuntime::queueCopy(
        stream, {src, count, gpuRuntime::isPageable(src, count)},
        gpuRuntime::isPageable(dst, count),
        [dst, count](const unsigned char* from) { std::memmove(dst, from, count); });
}

} // namespace

extern "C" {

cudaError_t cudaMalloc(void** devPtr, std::size_t size) noexcept {
    return gpuRuntime::deviceCall(
        [&] { return allocate(devPtr, size, gpuRuntime::MemoryKind::device); });
}

cudaError_t cudaFree(void* devPtr) noexcept {
    return gpuRuntime::deviceCall([&] { return release(devPtr, gpuRuntime::MemoryKind::device); });
}

// Host memory is mapped for the device whatever the flags, as with CUDA's unified addressing.
cudaError_t cudaHostAlloc(void** pHost, std::size_t size, unsigned int flags) noexcept {
    return gpuRuntime::deviceCall([&] {
        if ((flags & ~knownHostAllocFlags) != 0) {
            return cudaErrorInvalidValue;
        }
        return allocate(pHost, size, gpuRuntime::MemoryKind::pinnedHost);
    });
}

cudaError_t cudaHostGetDevicePointer(void** pDevice, void* pHost, unsigned int flags) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (pDevice == nullptr || flags != 0 || !gpuRuntime::isPinnedHostMemory(pHost)) {
            return cudaErrorInvalidValue;
        }
        *pDevice = pHost;
        return cudaSuccess;
    });
}

cudaError_t cudaFreeHost(void* ptr) noexcept {
    return gpuRuntime::deviceCall([&] { return release(ptr, gpuRuntime::MemoryKind::pinnedHost); });
}

cudaError_t cudaMemcpy(void* dst, const void* src, std::size_t count,
                       cudaMemcpyKind kind) noexcept {
    return gpuRuntime::deviceCall([&] { return copy(dst, src, count, kind, nullptr); });
}

cudaError_t cudaMemcpyAsync(void* dst, const void* src, std::size_t count, cudaMemcpyKind kind,
                            cudaStream_t stream) noexcept {
    return gpuRuntime::deviceCall([&] { return copy(dst, src, count, kind, stream); });
}

} // extern "C"
