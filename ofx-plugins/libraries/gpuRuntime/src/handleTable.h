#pragma once

// Live objects behind 64-bit handles (texture and surface objects). A handle carries its table's
// tag, its slot and the slot's generation, so a handle of another table, of a destroyed object or
// made up is refused. Kernels look handles up without a lock: slots are never freed, only
// reused under a new generation.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace gpuRuntime {

template <class Record> class HandleTable {
public:
    explicit HandleTable(std::uint8_t tag) : tag_(tag) {}

    // 0 when the table is full.
    std::uint64_t insert(Record record) {
        std::lock_guard<std::mutex> lock(mutex_);
        std::uint32_t index;
        if (!freeSlots_.empty()) {
            index = freeSlots_.back();
            freeSlots_.pop_back();
        } else if (nextUnused_ < chunkSize * chunkCount) {
            index = nextUnused_++;
        } else {
            return 0;
        }
        Slot& slot = slotAt(index, true);
        slot.record = std::move(record);
        slot.generation = (slot.generation + 1) & generationMask;
        const std::uint64_t handle = (static_cast<std::uint64_t>(tag_) << 56) |
                                     (static_cast<std::uint64_t>(slot.generation) << 32) |
                                     (static_cast<std::uint64_t>(index) + 1);
        slot.handle.store(handle, std::memory_order_release);
        return handle;
    }

    // Makes the handle dead at once and returns what clears its record and frees its slot,
    // which the caller runs once no kernel can still be using the record; empty when the handle
    // is not live.
    std::function<void()> detach(std::uint64_t handle) {
        std::lock_guard<std::mutex> lock(mutex_);
        Slot* slot = liveSlot(handle);
        if (slot == nullptr) {
            return {};
        }
        slot->handle.store(0, std::memory_order_release);
        const auto index = static_cast<std::uint32_t>((handle & indexMask) - 1);
        return [this, slot, index] {
            std::lock_guard<std::mutex> recycle(mutex_);
            slot->record = Record();
            freeSlots_.push_back(index);
        };
    }

    const Record* find(std::uint64_t handle) const noexcept {
        const Slot* slot = liveSlot(handle);
        return slot != nullptr ? &slot->record : nullptr;
    }

private:
    static constexpr std::uint32_t chunkSize = 1024;
    static constexpr std::uint32_t chunkCount = 256;
    static constexpr std::uint64_t indexMask = 0xFFFFFFFFull;
    static constexpr std::uint32_t generationMask = 0xFFFFFF;

    struct Slot {
        std::atomic<std::uint64_t> handle{0};
        std::uint32_t generation = 0;
        Record record;
    };

    Slot& slotAt(std::uint32_t index, bool create) {
        std::atomic<Slot*>& chunk = chunks_[index / chunkSize];
        Slot* slots = chunk.load(std::memory_order_acquire);
        if (slots == nullptr && create) {
            storage_.push_back(std::make_unique<Slot[]>(chunkSize));
            slots = storage_.back().get();
            chunk.store(slots, std::memory_order_release);
        }
        return slots[index % chunkSize];
    }

    Slot* liveSlot(std::uint64_t handle) const noexcept {
        const std::uint64_t slotNumber = handle & indexMask;
        if ((handle >> 56) != tag_ || slotNumber == 0 || slotNumber > chunkSize * chunkCount) {
            return nullptr;
        }
        const std::uint64_t index = slotNumber - 1;
        Slot* slots = chunks_[index / chunkSize].load(std::memory_order_acquire);
        if (slots == nullptr) {
            return nullptr;
        }
        Slot& slot = slots[index % chunkSize];
        return slot.handle.load(std::memory_order_acquire) == handle ? &slot : nullptr;
    }

    const std::uint8_t tag_;
    std::mutex mutex_;
    std::array<std::atomic<Slot*>, chunkCount> chunks_{};
    std::vector<std::unique_ptr<Slot[]>> storage_;
    std::vector<std::uint32_t> freeSlots_;
    std::uint32_t nextUnused_ = 0;
};

} // namespace gpuRuntime
