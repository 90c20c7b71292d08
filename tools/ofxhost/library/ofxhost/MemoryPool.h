#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ofxhost {

class MemoryPool;

// One allocation the plug-in asked for, aligned for any use. Image memory is locked and unlocked
// around use; general memory is handed out as a bare pointer.
class MemoryBlock {
public:
    MemoryBlock(MemoryPool& pool, std::size_t bytes, bool image);
    ~MemoryBlock();

    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    // General memory is found by its data pointer, image memory by its handle (the block).
    static MemoryBlock* fromData(const void* data);
    static MemoryBlock* fromImageHandle(const void* handle);

    MemoryPool& pool() { return pool_; }
    void* data() { return data_; }
    std::size_t size() const { return bytes_; }
    bool isImage() const { return image_; }
    int lockCount() const { return lockCount_; }
    void lock() { ++lockCount_; }
    void unlock() { --lockCount_; }

private:
    MemoryPool& pool_;
    std::size_t bytes_;
    bool image_;
    void* data_;
    int lockCount_ = 0;
};

// The allocations of one host, so that what a plug-in never frees is reported at unload.
class MemoryPool {
public:
    MemoryBlock& allocate(std::size_t bytes, bool image);
    void free(MemoryBlock& block);
    // Frees everything still allocated and describes each such block.
    std::vector<std::string> reclaimAll();

private:
    std::mutex mutex_;
    std::vector<std::unique_ptr<MemoryBlock>> blocks_;
};

} // namespace ofxhost
