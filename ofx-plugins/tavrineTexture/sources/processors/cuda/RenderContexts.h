#pragma once

#include "CudaRenderContext.h"
#include "gpuRuntime/cudaRuntime.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>

namespace VOR {

// A context belongs to one stream on one device: the stream's identity, which no later stream
// gets, tells apart two threads' per-thread streams and a handle reused by a new stream; the
// device tells apart the legacy streams of two devices.
struct RenderContextKey {
    int device;
    std::uint64_t stream;
    bool operator==(const RenderContextKey& other) const {
        return device == other.device && stream == other.stream;
    }
};

struct RenderContextKeyHash {
    std::size_t operator()(const RenderContextKey& key) const {
        return std::hash<std::uint64_t>()(key.stream * 31u +
                                          static_cast<std::uint64_t>(key.device));
    }
};

using RenderContextMap =
    std::unordered_map<RenderContextKey, CudaRenderContext, RenderContextKeyHash>;

// The process-wide cache of render contexts. The map is node-based, so a context stays where it
// is while entries come and go; a context is removed only while no frame holds it, and destroyed
// outside the cache's lock after its stream has finished with it. Contexts still in it at exit
// without the unload action are never destroyed: the CUDA runtime may be gone before them.
extern RenderContextMap& renderContexts;
// The contexts still cached at exit without the unload action, moved aside whole and left to the
// process's end: the CUDA runtime may be gone before the cache.
extern RenderContextMap* abandonedRenderContexts;
// Held while the cache is looked up or changed, never while a frame works in a context or a
// context waits for its stream.
extern std::mutex renderContextsMutex;

// The key of the stream's context on the device.
RenderContextKey renderContextKey(int device, cudaStream_t stream);

// Idle contexts of a device may hold together at most its memory divided by this; beyond it the
// least recently used go. Contexts unused for this long go too.
constexpr std::size_t kRenderContextMemoryDivisor = 2;
constexpr std::chrono::seconds kRenderContextIdleTime{60};

// A stream's context held by one frame: the context's lock is held and the cache keeps the
// context until the lease ends. Made on the device, current for the lease's life, with the
// frame's size, which a new context takes.
class RenderContextLease {
public:
    RenderContextLease(cudaStream_t stream, int device, int width, int height);
    ~RenderContextLease();
    RenderContextLease(const RenderContextLease&) = delete;
    RenderContextLease& operator=(const RenderContextLease&) = delete;

    CudaRenderContext& context() const { return *context_; }
    // Made for this frame: nothing to compare it with.
    bool isNew() const { return isNew_; }
    // The context is released when the lease ends, so that the next frame starts afresh, and so
    // is every other context of the device that no frame holds then: their memory may be what
    // this one lacked.
    void drop() { drop_ = true; }

private:
    CudaRenderContext* context_ = nullptr;
    std::unique_lock<std::mutex> frameLock_;
    int device_ = 0;
    bool isNew_ = false;
    bool drop_ = false;
};

// Releases every context that no frame holds, after its stream has finished with it: at the end
// of a sequence render, when the last instance goes, at unload, and between tests so that none
// inherits a context.
void releaseRenderContexts();
// The same for contexts unused for long and those whose stream is gone.
void releaseStaleRenderContexts();

// Bytes of device memory the images of every context hold; only while no frame renders.
std::size_t renderContextImageBytes();

} // namespace VOR
