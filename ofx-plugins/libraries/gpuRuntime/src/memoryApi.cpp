#include "apiCall.h"
#include "copyChecks.h"
#include "hostMachine.h"
#include "memoryRegistry.h"
#include "runtimeSettings.h"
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
    // Device memory is counted against the device's size; page-locked memory is the host's.
    if (kind == gpuRuntime::MemoryKind::pinnedHost &&
        size > gpuRuntime::hostMachine::physicalMemoryBytes()) {
        return cudaErrorMemoryAllocation;
    }
    *pointer = gpuRuntime::allocateMemory(size, kind);
    return *pointer != nullptr ? cudaSuccess : cudaErrorMemoryAllocation;
}

// Frees after the device is done with all queued work, as cudaFree synchronises; with strict
// asynchrony at once.
cudaError_t release(void* pointer, gpuRuntime::MemoryKind kind) {
    if (pointer == nullptr) {
        return cudaSuccess;
    }
    return gpuRuntime::releaseWhenUnused([pointer, kind] {
        return gpuRuntime::releaseMemory(pointer, kind) ? cudaSuccess : cudaErrorInvalidValue;
    });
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
        gpuRuntime::isPageable(dst, count), gpuRuntime::allocationsStay({dst, src}),
        [dst, count](const unsigned char* from) { std::memmove(dst, from, count); });
}

} // namespace

extern "C" {

cudaError_t cudaMalloc(void** devPtr, std::size_t size) noexcept {
    return gpuRuntime::deviceCall(
        [&] { return allocate(devPtr, size, gpuRuntime::MemoryKind::device); });
}

cudaError_t cudaMemGetInfo(std::size_t* free, std::size_t* total) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (free == nullptr || total == nullptr) {
            return cudaErrorInvalidValue;
        }
        const int device = gpuRuntime::currentDevice();
        const std::size_t size = gpuRuntime::deviceMemorySize(device);
        const std::size_t inUse = gpuRuntime::deviceMemoryInUse(device);
        *total = size;
        *free = inUse < size ? size - inUse : 0;
        return cudaSuccess;
    });
}

cudaError_t cudaFree(void* devPtr) noexcept {
    return gpuRuntime::deviceCall([&] { return release(devPtr, gpuRuntime::MemoryKind::device); });
}

// Page-locked memory is the host's, mapped for every device; memory the runtime did not make is
// unregistered host memory, as CUDA reports it since CUDA 11.
cudaError_t cudaPointerGetAttributes(cudaPointerAttributes* attributes, const void* ptr) noexcept {
    return gpuRuntime::apiCall([&] {
        if (attributes == nullptr) {
            return cudaErrorInvalidValue;
        }
        gpuRuntime::MemoryKind kind = gpuRuntime::MemoryKind::device;
        int device = cudaInvalidDeviceId;
        void* const pointer = const_cast<void*>(ptr);
        if (!gpuRuntime::allocationOwner(ptr, kind, device)) {
            *attributes = {cudaMemoryTypeUnregistered, cudaInvalidDeviceId, nullptr, nullptr};
        } else if (kind == gpuRuntime::MemoryKind::device) {
            *attributes = {cudaMemoryTypeDevice, device, pointer, nullptr};
        } else {
            *attributes = {cudaMemoryTypeHost, gpuRuntime::currentDevice(), pointer, pointer};
        }
        return cudaSuccess;
    });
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
