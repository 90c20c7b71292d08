#pragma once

#include "CudaRenderContext.h"
#include "gpuRuntime/cudaRuntime.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>

// The process-wide cache of render contexts, one per CUDA stream. The map is node-based, so a
// context stays where it is while entries come and go; a context is removed only while no frame
// holds it, after its stream has finished with it.
extern std::unordered_map<cudaStream_t, CudaRenderContext> renderContexts;
// Held while the cache is looked up or changed, never while a frame works in a context.
extern std::mutex renderContextsMutex;

// Live contexts beyond this many, the least recently used first, and contexts unused for this
// long are released.
constexpr std::size_t kMaxRenderContexts = 4;
constexpr std::chrono::seconds kRenderContextIdleTime{60};

// A stream's context held by one frame: the context's lock is held and the cache keeps the
// context until the lease ends. Made with the frame's size, which a new context takes.
class RenderContextLease {
public:
    RenderContextLease(cudaStream_t stream, int width, int height);
    ~RenderContextLease();
    RenderContextLease(const RenderContextLease&) = delete;
    RenderContextLease& operator=(const RenderContextLease&) = delete;

    CudaRenderContext& context() const { return *context_; }
    // Made for this frame: nothing to compare it with.
    bool isNew() const { return isNew_; }
    // The context is released when the lease ends, so that the next frame starts afresh, and so
    // is every other context no frame holds then: their memory may be what this one lacked.
    void drop() { drop_ = true; }

private:
    CudaRenderContext* context_ = nullptr;
    std::unique_lock<std::mutex> frameLock_;
    bool isNew_ = false;
    bool drop_ = false;
};

// Releases every context that no frame holds, after its stream has finished with it: at unload,
// and between tests so that none inherits a context by a stream's address.
void releaseRenderContexts();

// Bytes of device memory the images of every context hold; only while no frame renders.
std::size_t renderContextImageBytes();
