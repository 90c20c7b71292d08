#include "errorState.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace gpuRuntime {
namespace {

thread_local cudaError_t lastError = cudaSuccess;

std::atomic<int>& deviceStickyError() {
    static std::atomic<int> error{cudaSuccess};
    return error;
}

std::atomic<bool> unloaded{false};

void tearDown() {
    unloaded.store(true, std::memory_order_release);
}

} // namespace

bool runtimeUnloaded() noexcept {
    static const bool tearDownRegistered = std::atexit(tearDown) == 0;
    return tearDownRegistered && unloaded.load(std::memory_order_acquire);
}

cudaError_t unloadedCall() noexcept {
    std::fputs("gpuRuntime: a CUDA runtime call after the runtime was torn down at exit\n", stderr);
    return cudaErrorCudartUnloading;
}

cudaError_t recordError(cudaError_t error) noexcept {
    if (error != cudaSuccess && error != cudaErrorNotReady) {
        lastError = error;
    }
    return error;
}

cudaError_t stickyError() noexcept {
    return static_cast<cudaError_t>(deviceStickyError().load(std::memory_order_acquire));
}

void raiseStickyError(cudaError_t error) noexcept {
    int expected = cudaSuccess;
    deviceStickyError().compare_exchange_strong(expected, error, std::memory_order_acq_rel);
}

} // namespace gpuRuntime

extern "C" {

cudaError_t cudaGetLastError() noexcept {
    const cudaError_t sticky = gpuRuntime::stickyError();
    if (sticky != cudaSuccess) {
        return sticky;
    }
    const cudaError_t error = gpuRuntime::lastError;
    gpuRuntime::lastError = cudaSuccess;
    return error;
}

cudaError_t cudaPeekAtLastError() noexcept {
    const cudaError_t sticky = gpuRuntime::stickyError();
    return sticky != cudaSuccess ? sticky : gpuRuntime::lastError;
}

} // extern "C"
