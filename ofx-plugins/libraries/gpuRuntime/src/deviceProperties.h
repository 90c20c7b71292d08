#pragma once

// The one device of the CPU backend: this machine's processor, described with the limits CUDA
// reports for the architecture the CUDA build targets.

#include "gpuRuntime/cudaRuntime.h"

namespace gpuRuntime {

constexpr int deviceCount = 1;

const cudaDeviceProp& deviceProperties();

// Peak clock in kHz (cudaDevAttrClockRate), which CUDA 13 no longer keeps in cudaDeviceProp.
int deviceClockRateKHz();

} // namespace gpuRuntime
