#pragma once

// The runtime's error state, as CUDA keeps it: a last error per host thread, cleared when read,
// and a sticky error of the device, which a fault in a kernel sets for good.

#include "gpuRuntime/cudaRuntime.h"

namespace gpuRuntime {

// Records error as the calling thread's last error (not cudaSuccess nor cudaErrorNotReady,
// which CUDA does not record) and returns it.
cudaError_t recordError(cudaError_t error) noexcept;

// The device's sticky error, or cudaSuccess while the device is sound.
cudaError_t stickyError() noexcept;

// Makes error the device's sticky error unless it already has one.
void raiseStickyError(cudaError_t error) noexcept;

// Whether the runtime has been torn down at exit. Like CUDA's, it registers its teardown with
// atexit when it is first used, so the teardown runs before the destructors of static objects
// made earlier, such as a plug-in's caches.
bool runtimeUnloaded() noexcept;
// A call after the teardown: it does nothing, says so on standard error, since a GPU runtime would
// fail it or worse, and returns cudaErrorCudartUnloading.
cudaError_t unloadedCall() noexcept;

} // namespace gpuRuntime
