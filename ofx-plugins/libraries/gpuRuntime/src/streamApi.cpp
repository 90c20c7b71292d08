#include "apiCall.h"
#include "streamOrder.h"
#include "streamRegistry.h"

extern "C" {

cudaError_t cudaStreamCreateWithFlags(cudaStream_t* stream, unsigned int flags) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (stream == nullptr || (flags & ~static_cast<unsigned int>(cudaStreamNonBlocking)) != 0) {
            return cudaErrorInvalidValue;
        }
        *stream = gpuRuntime::registerStream(flags);
        return cudaSuccess;
    });
}

cudaError_t cudaStreamCreate(cudaStream_t* stream) noexcept {
    return cudaStreamCreateWithFlags(stream, cudaStreamDefault);
}

// Unlike CUDA, the call waits for the stream's queued work before it returns.
cudaError_t cudaStreamDestroy(cudaStream_t stream) noexcept {
    return gpuRuntime::deviceCall([&] {
        gpuRuntime::StreamPointer destroyed = gpuRuntime::unregisterStream(stream);
        if (destroyed == nullptr) {
            return cudaErrorInvalidResourceHandle;
        }
        destroyed->worker.waitIdle();
        return cudaSuccess;
    });
}

cudaError_t cudaStreamSynchronize(cudaStream_t stream) noexcept {
    return gpuRuntime::deviceCall([&] {
        const cudaError_t error = gpuRuntime::synchronizeStream(stream);
        return error != cudaSuccess ? error : gpuRuntime::stickyError();
    });
}

cudaError_t cudaStreamQuery(cudaStream_t stream) noexcept {
    return gpuRuntime::deviceCall([&] { return gpuRuntime::queryStream(stream); });
}

cudaError_t cudaStreamGetId(cudaStream_t hStream, unsigned long long* streamId) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (streamId == nullptr) {
            return cudaErrorInvalidValue;
        }
        if (gpuRuntime::isLegacyStream(hStream)) {
            *streamId = gpuRuntime::legacyStreamId;
            return cudaSuccess;
        }
        const gpuRuntime::StreamPointer stream = gpuRuntime::findStream(hStream);
        if (stream == nullptr) {
            return cudaErrorInvalidResourceHandle;
        }
        *streamId = stream->id;
        return cudaSuccess;
    });
}

cudaError_t cudaStreamGetDevice(cudaStream_t hStream, int* device) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (device == nullptr) {
            return cudaErrorInvalidValue;
        }
        return gpuRuntime::streamDevice(hStream, *device) ? cudaSuccess
                                                          : cudaErrorInvalidResourceHandle;
    });
}

cudaError_t cudaDeviceSynchronize() noexcept {
    return gpuRuntime::deviceCall([] {
        gpuRuntime::synchronizeDevice();
        return gpuRuntime::stickyError();
    });
}

} // extern "C"
