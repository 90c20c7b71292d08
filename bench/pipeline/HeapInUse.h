#pragma once

#include <malloc.h>

#include <cstddef>

// Bytes the C library's allocator has handed out and not taken back, in every arena and in
// separately mapped blocks.
inline std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
