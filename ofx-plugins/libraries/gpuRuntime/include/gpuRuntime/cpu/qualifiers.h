#pragma once

// CUDA's function and variable qualifiers for kernel sources compiled as C++.

#define __global__
#define __device__
#define __host__
#define __constant__
#define __forceinline__ inline __attribute__((always_inline))
#define __align__(n) alignas(n)
#define __launch_bounds__(...)
// Unrolling is the C++ compiler's own choice here; no register file limits it.
#define MORVELANE_KEEP_LOOP_ROLLED

// Threads of a block run one after another here, so memory they share through __shared__ would
// silently be per-thread. Tiles go through TileWindow, which reads the image directly.
#define __shared__ _Pragma("GCC error \"__shared__ on the CPU backend: use TileWindow\"")
