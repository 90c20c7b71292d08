/*
 * Keeps one CUDA render context per device and stream identity in a process-wide map, guarded by
 * renderContextsMutex. A lease finds or makes its stream's context, counts itself in `frames`,
 * stamps `lastUse`, retires stale idle contexts and then takes the context's own frame lock. When
 * the lease ends it records the context's image bytes and retires either every idle context of the
 * device (after drop) or the least recently used idle ones beyond the device's memory share.
 * Retired contexts are extracted nodes gathered in a vector and destroyed only after the cache
 * lock is released.
 */
#include "RenderContexts.h"

#include "CudaDevice.h"
#include "gpuRuntime/backend.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/GpuDeviceLog.h"

#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

namespace VOR {

// Stays null unless the cache's destructor finds contexts left at exit.
RenderContextMap* abandonedRenderContexts = nullptr;

namespace {

// Static storage, so that unloading the library frees the cache.
struct RenderContextCache {
    RenderContextMap contexts;
    ~RenderContextCache() {
        if (!contexts.empty()) {
            // Moving the map out leaves `contexts` empty, so the map's own destructor destroys no
            // context; nothing here ever deletes the moved map.
            abandonedRenderContexts = new RenderContextMap(std::move(contexts));
        }
    }
};

RenderContextCache cache;

} // namespace

// `cache` is defined earlier in this file, so this binds to a map that is already constructed.
RenderContextMap& renderContexts = cache.contexts;
std::mutex renderContextsMutex;

namespace {

using Clock = std::chrono::steady_clock;

// Contexts taken out of the cache under its lock, destroyed once the lock is released: each
// waits for its own stream's work.
using RetiredContexts = std::vector<RenderContextMap::node_type>;

template <class Condition> void retireUnheld(RetiredContexts& retired, Condition condition) {
    for (auto entry = renderContexts.begin(); entry != renderContexts.end();) {
        // Taken before extract, which invalidates `entry`.
        const auto next = std::next(entry);
        // `frames` is checked first, so a context some lease holds is never retired, whatever the
        // condition says.
        if (entry->second.frames == 0 && condition(entry->second)) {
            retired.push_back(renderContexts.extract(entry));
        }
        entry = next;
    }
}

// A context whose stream is gone or is another stream now, and one unused for long.
void retireStale(RetiredContexts& retired, Clock::time_point now) {
    retireUnheld(retired, [now](const CudaRenderContext& context) {
        return now - context.lastUse >= kRenderContextIdleTime ||
               !isLiveStream(context.stream, context.streamIdentity);
    });
}

// The least recently used idle contexts of the device while the device's contexts hold more
// than their share of its memory; never `kept`, which a frame has just used.
void retireBeyondMemoryShare(RetiredContexts& retired, int device, std::size_t share,
                             const CudaRenderContext* kept) {
    // Contexts held by a frame and `kept` count toward the total even though they cannot be
    // retired.
    std::size_t held = 0;
    for (const auto& entry : renderContexts) {
        held += entry.second.device == device ? entry.second.imageBytes : 0;
    }
    // With a share of 4 GiB and idle contexts of 1 GiB (older) and 3 GiB plus 2 GiB held
    // elsewhere, held is 6: the 1 GiB one goes (5), then the 3 GiB one (2), and the loop stops.
    while (held > share) {
        auto oldest = renderContexts.end();
        for (auto entry = renderContexts.begin(); entry != renderContexts.end(); ++entry) {
            const CudaRenderContext& context = entry->second;
            if (context.frames == 0 && context.device == device && &context != kept &&
                (oldest == renderContexts.end() || context.lastUse < oldest->second.lastUse)) {
                oldest = entry;
            }
        }
        // Nothing left that may go: the device may stay above its share.
        if (oldest == renderContexts.end()) {
            return;
        }
        held -= oldest->second.imageBytes;
        retired.push_back(renderContexts.extract(oldest));
    }
}

// The share of the current device's memory the device's contexts may hold.
std::size_t contextMemoryShare() {
    std::size_t free = 0;
    std::size_t total = 0;
    if (cudaMemGetInfo(&free, &total) != cudaSuccess) {
        // Clears the failed call's error; `total` stays 0, so the share is 0 and every idle
        // context of the device except `kept` goes.
        cudaGetLastError();
    }
    return total / kRenderContextMemoryDivisor;
}

} // namespace

RenderContextKey renderContextKey(int device, cudaStream_t stream) {
    return {device, streamIdentity(stream)};
}

CudaRenderContext::~CudaRenderContext() {
    const ScopedDevice onDevice(device);
    // Waits for the frame's last recorded event before destroying it, so memory released
    // afterwards is no longer in use by queued work.
    if (frameFinished != nullptr) {
        MORVELANE_CHECK_CUDA(cudaEventSynchronize(frameFinished));
        MORVELANE_CHECK_CUDA(cudaEventDestroy(frameFinished));
    }
    for (auto& filter : ownedGaussianFilters) {
        filter->stream = nullptr;
    }
    images.streamFinished();
}

RenderContextLease::RenderContextLease(cudaStream_t stream, int device, int width, int height)
    : device_(device) {
    RetiredContexts retired;
    {
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        const Clock::time_point now = Clock::now();
        const RenderContextKey key = renderContextKey(device, stream);
        auto found = renderContexts.find(key);
        // A new context takes the frame's size and the stream's identity, which its key already
        // holds.
        if (found == renderContexts.end()) {
            logGpuDevices(width, height);
            found = renderContexts
                        .emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                 std::forward_as_tuple(stream, device))
                        .first;
            found->second.width = width;
            found->second.height = height;
            found->second.streamIdentity = key.stream;
            isNew_ = true;
        }
        context_ = &found->second;
        // Counted before retireStale runs, so this context cannot retire itself.
        ++context_->frames;
        context_->lastUse = now;
        retireStale(retired, now);
    }
    // Destroying retired contexts waits on their streams, so it happens here, outside the cache
    // lock.
    retired.clear();
    // Taken after the cache lock is released: a second frame on the same stream waits here without
    // blocking the cache, and its count keeps the context in the map meanwhile.
    frameLock_ = std::unique_lock<std::mutex>(context_->frameLock);
}

RenderContextLease::~RenderContextLease() {
    // Read while the frame lock is still held, so no other frame changes the images meanwhile.
    const std::size_t imageBytes = context_->images.bytes();
    frameLock_.unlock();
    // The CUDA query runs before the cache lock is taken.
    const std::size_t share = drop_ ? 0 : contextMemoryShare();
    RetiredContexts retired;
    {
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        // Written under the cache lock because retireBeyondMemoryShare reads it.
        context_->imageBytes = imageBytes;
        --context_->frames;
        // After the decrement this context is idle unless another lease holds it, so drop retires
        // it too.
        if (drop_) {
            const int device = device_;
            retireUnheld(retired, [device](const CudaRenderContext& context) {
                return context.device == device;
            });
        } else {
            retireBeyondMemoryShare(retired, device_, share, context_);
        }
    }
}

void releaseRenderContexts() {
    RetiredContexts retired;
    // Declared after `retired`, so the lock is released before the retired contexts are destroyed.
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    retireUnheld(retired, [](const CudaRenderContext&) { return true; });
}

void releaseStaleRenderContexts() {
    RetiredContexts retired;
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    retireStale(retired, Clock::now());
}

std::size_t renderContextImageBytes() {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    std::size_t total = 0;
    for (const auto& entry : renderContexts) {
        total += entry.second.images.bytes();
    }
    return total;
}

} // namespace VOR
