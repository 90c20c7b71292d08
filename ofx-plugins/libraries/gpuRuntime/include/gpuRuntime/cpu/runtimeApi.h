#pragma once

// The CUDA runtime functions of the subset, implemented by the CPU runtime library. As in CUDA
// they have C linkage, report every failure through their cudaError_t and never throw.

#include "gpuRuntime/cpu/exportMacro.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <cstddef>

extern "C" {

MORVELANE_CUDART_API const char* cudaGetErrorName(cudaError_t error) noexcept;
MORVELANE_CUDART_API const char* cudaGetErrorString(cudaError_t error) noexcept;
MORVELANE_CUDART_API cudaError_t cudaGetLastError() noexcept;
MORVELANE_CUDART_API cudaError_t cudaPeekAtLastError() noexcept;

MORVELANE_CUDART_API cudaError_t cudaGetDeviceCount(int* count) noexcept;
MORVELANE_CUDART_API cudaError_t cudaGetDeviceProperties(cudaDeviceProp* prop, int device) noexcept;
MORVELANE_CUDART_API cudaError_t cudaGetDeviceProperties_v2(cudaDeviceProp* prop,
                                                            int device) noexcept;
MORVELANE_CUDART_API cudaError_t cudaDeviceGetAttribute(int* value, cudaDeviceAttr attr,
                                                        int device) noexcept;
MORVELANE_CUDART_API cudaError_t cudaDeviceSynchronize() noexcept;
MORVELANE_CUDART_API cudaError_t cudaSetDevice(int device) noexcept;
MORVELANE_CUDART_API cudaError_t cudaGetDevice(int* device) noexcept;
MORVELANE_CUDART_API cudaError_t cudaDriverGetVersion(int* driverVersion) noexcept;
MORVELANE_CUDART_API cudaError_t cudaRuntimeGetVersion(int* runtimeVersion) noexcept;

MORVELANE_CUDART_API cudaError_t cudaStreamCreate(cudaStream_t* stream) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamCreateWithFlags(cudaStream_t* stream,
                                                           unsigned int flags) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamDestroy(cudaStream_t stream) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamSynchronize(cudaStream_t stream) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamQuery(cudaStream_t stream) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamGetId(cudaStream_t hStream,
                                                 unsigned long long* streamId) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamGetDevice(cudaStream_t hStream, int* device) noexcept;
MORVELANE_CUDART_API cudaError_t cudaStreamWaitEvent(cudaStream_t stream, cudaEvent_t event,
                                                     unsigned int flags = 0) noexcept;

MORVELANE_CUDART_API cudaError_t cudaEventCreate(cudaEvent_t* event) noexcept;
MORVELANE_CUDART_API cudaError_t cudaEventCreateWithFlags(cudaEvent_t* event,
                                                          unsigned int flags) noexcept;
MORVELANE_CUDART_API cudaError_t cudaEventRecord(cudaEvent_t event,
                                                 cudaStream_t stream = 0) noexcept;
MORVELANE_CUDART_API cudaError_t cudaEventQuery(cudaEvent_t event) noexcept;
MORVELANE_CUDART_API cudaError_t cudaEventSynchronize(cudaEvent_t event) noexcept;
MORVELANE_CUDART_API cudaError_t cudaEventDestroy(cudaEvent_t event) noexcept;

MORVELANE_CUDART_API cudaError_t cudaMalloc(void** devPtr, std::size_t size) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemGetInfo(std::size_t* free, std::size_t* total) noexcept;
MORVELANE_CUDART_API cudaError_t cudaFree(void* devPtr) noexcept;
MORVELANE_CUDART_API cudaError_t cudaPointerGetAttributes(cudaPointerAttributes* attributes,
                                                          const void* ptr) noexcept;
MORVELANE_CUDART_API cudaError_t cudaHostAlloc(void** pHost, std::size_t size,
                                               unsigned int flags) noexcept;
MORVELANE_CUDART_API cudaError_t cudaHostGetDevicePointer(void** pDevice, void* pHost,
                                                          unsigned int flags) noexcept;
MORVELANE_CUDART_API cudaError_t cudaFreeHost(void* ptr) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemcpy(void* dst, const void* src, std::size_t count,
                                            cudaMemcpyKind kind) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemcpyAsync(void* dst, const void* src, std::size_t count,
                                                 cudaMemcpyKind kind,
                                                 cudaStream_t stream = 0) noexcept;

MORVELANE_CUDART_API cudaError_t cudaMallocArray(cudaArray_t* array,
                                                 const cudaChannelFormatDesc* desc,
                                                 std::size_t width, std::size_t height = 0,
                                                 unsigned int flags = 0) noexcept;
MORVELANE_CUDART_API cudaError_t cudaFreeArray(cudaArray_t array) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemcpy2DToArray(cudaArray_t dst, std::size_t wOffset,
                                                     std::size_t hOffset, const void* src,
                                                     std::size_t spitch, std::size_t width,
                                                     std::size_t height,
                                                     cudaMemcpyKind kind) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemcpy2DToArrayAsync(cudaArray_t dst, std::size_t wOffset,
                                                          std::size_t hOffset, const void* src,
                                                          std::size_t spitch, std::size_t width,
                                                          std::size_t height, cudaMemcpyKind kind,
                                                          cudaStream_t stream = 0) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemcpy2DFromArray(void* dst, std::size_t dpitch,
                                                       cudaArray_const_t src, std::size_t wOffset,
                                                       std::size_t hOffset, std::size_t width,
                                                       std::size_t height,
                                                       cudaMemcpyKind kind) noexcept;
MORVELANE_CUDART_API cudaError_t cudaMemcpy2DFromArrayAsync(
    void* dst, std::size_t dpitch, cudaArray_const_t src, std::size_t wOffset, std::size_t hOffset,
    std::size_t width, std::size_t height, cudaMemcpyKind kind, cudaStream_t stream = 0) noexcept;

MORVELANE_CUDART_API cudaError_t cudaCreateTextureObject(
    cudaTextureObject_t* pTexObject, const cudaResourceDesc* pResDesc,
    const cudaTextureDesc* pTexDesc, const cudaResourceViewDesc* pResViewDesc) noexcept;
MORVELANE_CUDART_API cudaError_t cudaDestroyTextureObject(cudaTextureObject_t texObject) noexcept;
MORVELANE_CUDART_API cudaError_t cudaCreateSurfaceObject(cudaSurfaceObject_t* pSurfObject,
                                                         const cudaResourceDesc* pResDesc) noexcept;
MORVELANE_CUDART_API cudaError_t cudaDestroySurfaceObject(cudaSurfaceObject_t surfObject) noexcept;

MORVELANE_CUDART_API cudaChannelFormatDesc cudaCreateChannelDesc(int x, int y, int z, int w,
                                                                 cudaChannelFormatKind f) noexcept;

} // extern "C"

// The typed conveniences of CUDA's C++ header.
template <class T> inline cudaError_t cudaMalloc(T** devPtr, std::size_t size) noexcept {
    return cudaMalloc(reinterpret_cast<void**>(devPtr), size);
}

template <class T>
inline cudaError_t cudaHostAlloc(T** pHost, std::size_t size, unsigned int flags) noexcept {
    return cudaHostAlloc(reinterpret_cast<void**>(pHost), size, flags);
}

template <class T>
inline cudaError_t cudaHostGetDevicePointer(T** pDevice, void* pHost, unsigned int flags) noexcept {
    return cudaHostGetDevicePointer(reinterpret_cast<void**>(pDevice), pHost, flags);
}
