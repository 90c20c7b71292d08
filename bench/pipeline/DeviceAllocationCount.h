#pragma once

#include <cstdint>

// Calls to cudaMalloc, cudaMallocArray and cudaHostAlloc made by this process so far, successful
// or not.
std::uint64_t deviceAllocationCount();
