#include "memoryRegistry.h"

#include "deviceLimits.h"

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
};

struct MemoryRegistry {
    std::mutex mutex;
    std::map<std::uintptr_t, Allocation> allocations;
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
    void* pointer = ::operator new(size, alignment, std::nothrow);
    if (pointer == nullptr) {
        return nullptr;
    }
    if (kind == MemoryKind::device) {
        std::memset(pointer, 0xFF, size);
    }
    MemoryRegistry& memory = registry();
    std::lock_guard<std::mutex> lock(memory.mutex);
    memory.allocations.emplace(reinterpret_cast<std::uintptr_t>(pointer), Allocation{size, kind});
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
        memory.allocations.erase(found);
    }
    ::operator delete(pointer, alignment);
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

} // namespace gpuRuntime
