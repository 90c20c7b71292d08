#pragma once

// The runtime's side of the controls in gpuRuntime/cpu/runtimeControl.h.

#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

namespace gpuRuntime {

// Devices a test can ask for; each has its own memory and compute capability.
constexpr int maxDeviceCount = 8;
// The CUDA runtime this layer stands for (cudaRuntimeGetVersion), and the driver it reports
// unless a test sets another.
constexpr int runtimeVersion = 13000;

// The calling thread's current device (cudaSetDevice), and setting it; false, with nothing
// changed, for a device that does not exist.
int currentDevice() noexcept;
bool selectDevice(int device) noexcept;
bool isDevice(int device) noexcept;

std::size_t deviceMemorySize(int device) noexcept;
void computeCapability(int device, int& major, int& minor) noexcept;
int driverVersion() noexcept;

// Takes `bytes` of the device's memory for an allocation about to be made; false, with nothing
// taken, when the device has too little left or an injected failure falls on this allocation.
bool reserveDeviceMemory(int device, std::size_t bytes) noexcept;
void returnDeviceMemory(int device, std::size_t bytes) noexcept;

// The injected failure that falls on this launch, or cudaSuccess.
cudaError_t takeLaunchFailure() noexcept;

bool trafficCounting() noexcept;
void recordLaunchTraffic(const LaunchTraffic& traffic);

} // namespace gpuRuntime
