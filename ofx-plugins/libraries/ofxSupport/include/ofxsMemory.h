#pragma once

// Memory from the host's memory suite.

#include <cstddef>

namespace OFX {

class ImageEffect;

namespace Memory {

// Raises std::bad_alloc when the host cannot supply the memory.
void* allocate(std::size_t nBytes, ImageEffect* effect = nullptr);
void free(void* pointer) noexcept;

} // namespace Memory
} // namespace OFX
