#pragma once

// How copies check their memory, as CUDA does: the kind must be one CUDA knows, and a side the
// kind calls device memory must lie inside one live device-accessible allocation.

#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>

namespace gpuRuntime {

enum class CopySide { host, device, inferred };

struct CopyDirection {
    CopySide source;
    CopySide destination;
};

// False for a kind CUDA does not have.
bool copyDirection(cudaMemcpyKind kind, CopyDirection& direction);

// Whether `size` bytes at pointer may take part in a copy on that side.
bool isValidCopySide(const void* pointer, std::size_t size, CopySide side);

} // namespace gpuRuntime
