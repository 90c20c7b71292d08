#include "memoryRegistry.h"

#include "deviceLimits.h"
#include "runtimeSettings.h"
#include "streamOrder.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <new>

namespace gpuRuntime {
namespace {

struct Allocation {
    std::size_t size;
    MemoryKind kind;
    std::uint64_t serial;
    int device;
};

struct MemoryRegistry {
    std::mutex mutex;
    std::map<std::uintptr_t, Allocation> allocations;
    std::uint64_t lastSerial = 0;
};

MemoryRegistry& registry() {
    static MemoryRegistry* const instance = new MemoryRegistry;
    return *instance;
}

constexpr std::align_val_t alignment{limits::allocationAlignment};

// The allocation containing address; the caller holds the registry's lock.
const std::pair<const std::uintptr_t, Allocation>*
containingAllocation(const MemoryRegistry& memory, std::uintptr_t address) {
    auto next = memory.allocations.upper_bound(address);
    if (next == memory.allocations.begin()) {
        return nullptr;
    }
    const auto& candidate = *std::prev(next);
    return address - candidate.first < candidate.second.size ? &candidate : nullptr;
}

} // namespace

void* allocateMemory(std::size_t size, MemoryKind kind) {
    const bool onDevice = kind == MemoryKind::device;
    const int device = currentDevice();
    if (onDevice && !reserveDeviceMemory(device, size)) {
        return nullptr;
    }
    void* pointer = ::operator new(size, alignment, std::nothrow);
    if (pointer == nullptr) {
        if (onDevice) {
            returnDeviceMemory(device, size);
        }
        return nullptr;
    }
    if (onDevice) {
        std::memset(pointer, 0xFF, size);
    }
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    memory.allocations.emplace(reinterpret_cast<std::uintptr_t>(pointer),
                               Allocation{size, kind, ++memory.lastSerial, device});
    return pointer;
}

bool releaseMemory(void* pointer, MemoryKind kind) {
    MemoryRegistry& memory = registry();
    {
        std::lock_guard<std::mutex> lock(memory.mutex);
        const auto found = memory.allocations.find(reinterpret_cast<std::uintptr_t>(pointer));
        if (found == memory.allocations.end() || found->second.kind != kind) {
            return false;
        }
        if (kind == MemoryKind::device) {
            returnDeviceMemory(found->second.device, found->second.size);
        }
        memory.allocations.erase(found);
    }
    freeWhenNothingRuns([pointer] { ::operator delete(pointer, alignment); });
    return true;
}

bool isDeviceAccessible(const void* pointer, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    const auto* allocation = containingAllocation(memory, address);
    return allocation != nullptr && size <= allocation->second.size - (address - allocation->first);
}

bool isPinnedHostMemory(const void* pointer) {
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    const auto* allocation =
        containingAllocation(memory, reinterpret_cast<std::uintptr_t>(pointer));
    return allocation != nullptr && allocation->second.kind == MemoryKind::pinnedHost;
}

bool allocationOwner(const void* pointer, MemoryKind& kind, int& device) {
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    const auto* allocation =
        containingAllocation(memory, reinterpret_cast<std::uintptr_t>(pointer));
    if (allocation == nullptr) {
        return false;
    }
    kind = allocation->second.kind;
    device = allocation->second.device;
    return true;
}

AllocationMark markAllocation(const void* pointer) {
    const auto address = reinterpret_cast<std::uintptr_t>(pointer);
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    const auto* allocation = containingAllocation(memory, address);
    if (allocation == nullptr) {
        return {};
    }
    return {allocation->second.serial, allocation->second.size - (address - allocation->first)};
}

bool isStillAllocated(const void* pointer, const AllocationMark& mark) {
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    const auto* allocation =
        containingAllocation(memory, reinterpret_cast<std::uintptr_t>(pointer));
    return allocation != nullptr && allocation->second.serial == mark.serial;
}

} // namespace gpuRuntime
