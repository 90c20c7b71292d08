#pragma once

// The devices of the CPU backend: this machine's processor, described with the limits CUDA
// reports for the architecture the CUDA build targets. The memory size and compute capability of
// each device are the runtime's settings.

#include "gpuRuntime/cudaRuntime.h"

namespace gpuRuntime {

const cudaDeviceProp& deviceProperties();

// Peak clock in kHz (cudaDevAttrClockRate), which CUDA 13 no longer keeps in cudaDeviceProp.
int deviceClockRateKHz();

} // namespace gpuRuntime
