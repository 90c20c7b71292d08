#pragma once

// gpuLaunch(kernel, grid, block, sharedBytes, stream, args...): the one way the effect launches a
// kernel. CUDA: kernel<<<grid, block, sharedBytes, stream>>>(args...). CPU: the launch is checked
// against CUDA's limits and queued on the stream; its blocks run in parallel, the threads of a
// block one after another. Either way nothing is returned: the launch error is read with
// cudaGetLastError right after, as on CUDA.
//
// `kernel` names the __global__ function itself (k_name or k_name<T>), not a pointer held in a
// variable: on the CPU each kernel gets a thread loop of its own, into which the compiler can
// inline the kernel's body.

#include "gpuRuntime/cudaRuntime.h"

#if defined(__CUDACC__)

#include <cstddef>
#include <utility>

template <class... Params, class... Args>
inline void gpuLaunch(void (*kernel)(Params...), dim3 grid, dim3 block, std::size_t sharedBytes,
                      cudaStream_t stream, Args&&... args) {
    kernel<<<grid, block, sharedBytes, stream>>>(std::forward<Args>(args)...);
}

#elif defined(MORVELANE_CUDA_BACKEND)

#error "In the CUDA build kernels are launched from .cu sources, which nvcc compiles."

#else

#include "gpuRuntime/cpu/kernelLaunch.h"

#endif
