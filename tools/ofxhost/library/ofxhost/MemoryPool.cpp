#include "ofxhost/MemoryPool.h"

#include "ofxhost/HandleRegistry.h"

#include <algorithm>
#include <new>

namespace ofxhost {

namespace {

constexpr std::align_val_t alignment{64};

// General memory and image memory handles live in separate registries: a data pointer must not
// pass as an image handle, nor the other way round.
struct GeneralMemory {};
struct ImageMemory {};
using GeneralMemoryBlocks = HandleRegistry<MemoryBlock, GeneralMemory>;
using ImageMemoryBlocks = HandleRegistry<MemoryBlock, ImageMemory>;

} // namespace

MemoryBlock::MemoryBlock(MemoryPool& pool, std::size_t bytes, bool image)
    : pool_(pool), bytes_(bytes), image_(image),
      data_(::operator new[](std::max<std::size_t>(bytes, 1), alignment)) {
    if (image_) {
        ImageMemoryBlocks::add(this, this);
    } else {
        GeneralMemoryBlocks::add(data_, this);
    }
}

MemoryBlock::~MemoryBlock() {
    if (image_) {
        ImageMemoryBlocks::remove(this);
    } else {
        GeneralMemoryBlocks::remove(data_);
    }
    ::operator delete[](data_, alignment);
}

MemoryBlock* MemoryBlock::fromData(const void* data) {
    return GeneralMemoryBlocks::find(data);
}

MemoryBlock* MemoryBlock::fromImageHandle(const void* handle) {
    return ImageMemoryBlocks::find(handle);
}

MemoryBlock& MemoryPool::allocate(std::size_t bytes, bool image) {
    auto block = std::make_unique<MemoryBlock>(*this, bytes, image);
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.push_back(std::move(block));
    return *blocks_.back();
}

void MemoryPool::free(MemoryBlock& block) {
    std::lock_guard<std::mutex> lock(mutex_);
    blocks_.erase(std::remove_if(blocks_.begin(), blocks_.end(),
                                 [&block](const auto& owned) { return owned.get() == &block; }),
                  blocks_.end());
}

std::vector<std::string> MemoryPool::reclaimAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> leaks;
    for (const auto& block : blocks_) {
        leaks.push_back(std::string(block->isImage() ? "image memory" : "memory") + " of " +
                        std::to_string(block->size()) + " bytes");
    }
    blocks_.clear();
    return leaks;
}

} // namespace ofxhost
