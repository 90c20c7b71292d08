#pragma once

// Device memory and page-locked host memory of the CPU backend, both in host memory, with a
// record of every live allocation so that pointers can be checked as CUDA checks them.

#include <cstddef>
#include <cstdint>

namespace gpuRuntime {

enum class MemoryKind { device, pinnedHost };

// Null when the memory cannot be had, device memory also when the device's memory size would be
// exceeded. Device memory starts out filled with 0xFF bytes (NaN as floats), so reads of memory
// never written stand out as they would on a GPU.
void* allocateMemory(std::size_t size, MemoryKind kind);

// False unless pointer is the start of a live allocation of that kind.
bool releaseMemory(void* pointer, MemoryKind kind);

// Whether [pointer, pointer + size) lies inside one live allocation (of either kind: mapped host
// memory is device memory too).
bool isDeviceAccessible(const void* pointer, std::size_t size);

// Whether pointer lies inside a live page-locked allocation.
bool isPinnedHostMemory(const void* pointer);

// The kind of the live allocation that holds pointer and the device it was made on; false when
// the pointer lies in none.
bool allocationOwner(const void* pointer, MemoryKind& kind, int& device);

// A live allocation as queued work remembers it: its serial number, never reused, tells it from a
// later allocation at the same address.
struct AllocationMark {
    // 0 when the pointer lay in no allocation.
    std::uint64_t serial = 0;
    // The bytes from the pointer to the end of its allocation.
    std::size_t bytesToEnd = 0;
};

AllocationMark markAllocation(const void* pointer);

// Whether the allocation `mark` was taken from still holds pointer.
bool isStillAllocated(const void* pointer, const AllocationMark& mark);

} // namespace gpuRuntime
