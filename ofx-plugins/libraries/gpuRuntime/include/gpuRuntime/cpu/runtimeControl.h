#pragma once

// Controls of the CPU backend for tests and benchmarks: a device memory of a GPU's size, a strict
// mode in which asynchrony bites as it does on a GPU, injected failures, and per-launch traffic
// counts. CPU backend only; nothing here exists in the CUDA build.

#include "gpuRuntime/cpu/exportMacro.h"
#include "gpuRuntime/cpu/runtimeTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace gpuRuntime {

// The device memory that cudaMalloc and cudaMallocArray count against, as cudaMemGetInfo and
// cudaDeviceProp::totalGlobalMem report it, for each device. 8 GiB at start-up, or
// MORVELANE_DEVICE_MEMORY_MIB MiB when that variable holds a positive whole number. Allocations
// beyond it fail with cudaErrorMemoryAllocation and allocate nothing. Shrinking it below what is
// in use frees nothing; further allocations fail until enough is freed. The forms without a
// device work on the calling thread's current device.
MORVELANE_CUDART_API void setDeviceMemorySize(std::size_t bytes) noexcept;
MORVELANE_CUDART_API void setDeviceMemorySize(int device, std::size_t bytes) noexcept;
MORVELANE_CUDART_API std::size_t deviceMemoryInUse() noexcept;
MORVELANE_CUDART_API std::size_t deviceMemoryInUse(int device) noexcept;
// The most device memory in use at once since start-up or the last reset.
MORVELANE_CUDART_API std::size_t deviceMemoryPeak() noexcept;
// Starts the peak again from what is in use now.
MORVELANE_CUDART_API void resetDeviceMemoryPeak() noexcept;

// A machine of several devices (at most 8), as a host with several GPUs has. Every device runs
// on this processor, with its own memory and compute capability. A created stream belongs to
// the device current when it was made, and a launch on it from a thread current on another
// device fails with cudaErrorInvalidResourceHandle, as on CUDA. Devices added start with the
// default memory size and compute capability 7.5; removed devices keep what was allocated on
// them.
MORVELANE_CUDART_API void setDeviceCount(int count) noexcept;
// The compute capability the device reports (cudaGetDeviceProperties, cudaDeviceGetAttribute).
MORVELANE_CUDART_API void setComputeCapability(int device, int major, int minor) noexcept;
// The CUDA version cudaDriverGetVersion reports (1000 x major + 10 x minor); 13000 unless set.
MORVELANE_CUDART_API void setDriverVersion(int version) noexcept;
// One device of compute capability 7.5, the default driver, the other devices' memory sizes at
// their start-up value, and device 0 current on the calling thread.
MORVELANE_CUDART_API void resetDevices() noexcept;

// Strict asynchrony (on by default, as a GPU behaves; tests that pin the lenient behaviour turn
// it off):
// - A copy on the legacy default stream from pageable host memory into device memory or an
//   array stages the source at the call, as CUDA does, and lands on the device only when the
//   legacy stream next runs work, is synchronised or queried, when the device is synchronised,
//   or before work queued later on a blocking stream runs. Work on non-blocking streams is not
//   ordered with it, so it reads the destination as it was before the copy.
// - cudaFree, cudaFreeArray, cudaFreeHost, cudaDestroyTextureObject and cudaDestroySurfaceObject
//   do not wait for queued work (only for launches and copies running at that moment). A queued
//   launch whose pointer arguments, texture or surface objects, or objects' arrays are gone by
//   the time it runs, and a queued copy whose memory is gone, fail with the sticky
//   cudaErrorIllegalAddress without touching anything.
MORVELANE_CUDART_API void setStrictAsynchrony(bool on) noexcept;
MORVELANE_CUDART_API bool strictAsynchrony() noexcept;

// One shot: after launchesToSkip further kernel launches, the next launch fails at launch with
// `error`, which cudaGetLastError and cudaPeekAtLastError of the launching thread then report,
// and its kernel does not run. A later call replaces a failure still pending.
MORVELANE_CUDART_API void injectLaunchFailure(unsigned launchesToSkip, cudaError_t error) noexcept;
// One shot: after allocationsToSkip further device allocations (cudaMalloc, cudaMallocArray),
// the next one fails with cudaErrorMemoryAllocation.
MORVELANE_CUDART_API void injectAllocationFailure(unsigned allocationsToSkip) noexcept;

// What one kernel launch moved, counted while traffic counting is on. Texture bytes are the
// bytes of the elements fetched (TileWindow: of the elements staged), each fetch once, and
// surface bytes those of each access; the footprints are the sizes of every texture the launch
// sampled and of every surface it read, each once. Global bytes are, for each pointer argument
// into device memory, the bytes one element per thread spans, at most up to the end of its
// allocation: the kernels map one thread to one element.
struct LaunchTraffic {
    // The compiler's name of the runtime's launch of the kernel, the kernel among its template
    // arguments ("Kernel = k_name<float4>").
    std::string kernel;
    std::uint64_t threads = 0;
    std::uint64_t textureBytesFetched = 0;
    std::uint64_t textureFootprintBytes = 0;
    std::uint64_t surfaceBytesRead = 0;
    std::uint64_t surfaceReadFootprintBytes = 0;
    std::uint64_t surfaceBytesWritten = 0;
    std::uint64_t globalBytesRead = 0;
    std::uint64_t globalBytesWritten = 0;
};

// Off by default; while off, launches count nothing.
MORVELANE_CUDART_API void setTrafficCounting(bool on) noexcept;
// The launches that ran since counting was last switched on or reset, in the order they ended.
MORVELANE_CUDART_API std::vector<LaunchTraffic> countedLaunches();
MORVELANE_CUDART_API void resetTrafficCounts() noexcept;

} // namespace gpuRuntime
