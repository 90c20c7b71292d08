#pragma once

// The one CUDA include of every host or kernel source of the effect.
//
// CUDA build (nvcc, or MORVELANE_CUDA_BACKEND for host sources of that build): the toolkit's
// runtime. CPU build: this layer's implementation of the subset the effect uses, with CUDA's
// names, types, values and error codes in the global namespace.
//
// CPU backend notes:
// - Streams accept only handles this runtime made, 0 or cudaStreamLegacy; any other pointer is
//   refused with cudaErrorInvalidResourceHandle and never dereferenced. cudaStreamQuery tells
//   whether a handle is one of ours.
// - Work on a created stream runs after the call that queued it returns; work on the legacy
//   default stream (0) runs, in order with the blocking streams, before the call returns.
// - Events mark a point of a stream; cudaStreamWaitEvent holds a stream's later work until the
//   mark is reached. Stream ids (cudaStreamGetId) are never reused; the legacy stream's is 0.
// - One device unless a test asks for more (runtimeControl.h); each has its own memory, and a
//   created stream belongs to the device current on the thread that made it.
// - Torn down at exit by a handler registered when first used, as CUDA's runtime is: a call
//   after that, from a static destructor made before it, fails with cudaErrorCudartUnloading and
//   a line on standard error.
// - Fresh device memory and arrays hold 0xFF bytes (NaN as floats), so unwritten data shows.
// - gpuRuntime/cpu/runtimeControl.h sizes the device memory, makes asynchrony strict, injects
//   failures and counts traffic.
// - Kernels run a block's threads one after another and blocks in parallel, so block shared
//   memory is reached only through TileWindow (gpuRuntime/tileWindow.h); __shared__ does not
//   compile here.
// - A device-side fault (trap-mode surface access out of range, an unknown texture or surface
//   object) fails the launch with cudaErrorIllegalAddress; a block whose threads pass different
//   numbers of barriers fails it with cudaErrorLaunchFailure. Both are sticky, as on a GPU.

#if defined(__CUDACC__) || defined(MORVELANE_CUDA_BACKEND)

#include <cuda_runtime.h>

// A loop the compiler must keep rolled, where unrolling would cost registers a block lacks.
#define MORVELANE_KEEP_LOOP_ROLLED _Pragma("unroll 1")

#if CUDART_VERSION >= 13000
// CUDA 13 folded the _v2 entry point back into cudaGetDeviceProperties.
inline cudaError_t cudaGetDeviceProperties_v2(cudaDeviceProp* prop, int device) {
    return cudaGetDeviceProperties(prop, device);
}
#endif

#else

#include "gpuRuntime/cpu/qualifiers.h"
#include "gpuRuntime/cpu/vectorTypes.h"
#include "gpuRuntime/cpu/runtimeTypes.h"
#include "gpuRuntime/cpu/runtimeApi.h"
#include "gpuRuntime/cpu/channelDescriptor.h"
#include "gpuRuntime/cpu/deviceMath.h"
#include "gpuRuntime/cpu/laneMath.h"
#include "gpuRuntime/cpu/kernelContext.h"
#include "gpuRuntime/cpu/textureFetch.h"
#include "gpuRuntime/cpu/surfaceAccess.h"

#endif

#include "gpuRuntime/costlyChoice.h"
