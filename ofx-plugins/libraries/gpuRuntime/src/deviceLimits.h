#pragma once

// The limits this runtime enforces and reports: those CUDA reports for a compute capability 7.5
// device, the architecture the CUDA build targets.

#include <cstddef>

namespace gpuRuntime::limits {

constexpr int computeMajor = 7;
constexpr int computeMinor = 5;

constexpr unsigned maxThreadsPerBlock = 1024;
constexpr unsigned maxBlockDim[3] = {1024, 1024, 64};
constexpr unsigned maxGridDim[3] = {2147483647u, 65535, 65535};
constexpr std::size_t sharedMemPerBlock = 48 * 1024;

constexpr std::size_t maxTexture1D = 131072;
constexpr std::size_t maxTexture2D[2] = {131072, 65536};
constexpr std::size_t maxSurface1D = 32768;
constexpr std::size_t maxSurface2D[2] = {131072, 65536};

constexpr int warpSize = 32;
constexpr int regsPerBlock = 65536;
constexpr std::size_t memPitch = 2147483647;
constexpr std::size_t totalConstMem = 65536;
constexpr std::size_t textureAlignment = 512;
constexpr std::size_t texturePitchAlignment = 32;
constexpr std::size_t surfaceAlignment = 512;
constexpr int maxThreadsPerMultiProcessor = 1024;
constexpr std::size_t sharedMemPerMultiprocessor = 64 * 1024;
constexpr int maxBlocksPerMultiProcessor = 16;

// Device allocations are aligned at least this much, as cudaMalloc's are.
constexpr std::size_t allocationAlignment = 256;

} // namespace gpuRuntime::limits
