#pragma once

// The runtime's side of the controls in gpuRuntime/cpu/runtimeControl.h.

#include "gpuRuntime/cpu/runtimeControl.h"
#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

namespace gpuRuntime {

std::size_t deviceMemorySize() noexcept;

// Takes `bytes` of device memory for an allocation about to be made; false, with nothing taken,
// when the device has too little left or an injected failure falls on this allocation.
bool reserveDeviceMemory(std::size_t bytes) noexcept;
void returnDeviceMemory(std::size_t bytes) noexcept;

// The injected failure that falls on this launch, or cudaSuccess.
cudaError_t takeLaunchFailure() noexcept;

bool trafficCounting() noexcept;
void recordLaunchTraffic(const LaunchTraffic& traffic);

} // namespace gpuRuntime
