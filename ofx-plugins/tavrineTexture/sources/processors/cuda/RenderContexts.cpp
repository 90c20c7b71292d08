#include "RenderContexts.h"

#include "gpuRuntime/backend.h"
#include "vorCommon/processors/cuda/CudaErrorLog.h"
#include "vorCommon/processors/cuda/GpuDeviceLog.h"

#include <algorithm>
#include <iterator>
#include <tuple>
#include <utility>

// Emptied by releaseRenderContexts when the host unloads the plug-in, while the GPU runtime is
// still in use, so that destroying it with the library frees nothing; a cache that was never
// destroyed would be lost memory whenever a host unloads the library.
std::unordered_map<cudaStream_t, CudaRenderContext> renderContexts;
std::mutex renderContextsMutex;

namespace {

using Clock = std::chrono::steady_clock;

// A context whose stream is gone or is another stream now, one unused for long, and the least
// recently used beyond the bound; never one a frame holds. Erasing waits for the stream.
void releaseStaleContexts(Clock::time_point now) {
    for (auto entry = renderContexts.begin(); entry != renderContexts.end();) {
        const CudaRenderContext& context = entry->second;
        const bool idle = now - context.lastUse >= kRenderContextIdleTime;
        if (context.frames == 0 && (idle || !isLiveStream(entry->first, context.streamIdentity))) {
            entry = renderContexts.erase(entry);
        } else {
            ++entry;
        }
    }
    while (renderContexts.size() > kMaxRenderContexts) {
        auto oldest = renderContexts.end();
        for (auto entry = renderContexts.begin(); entry != renderContexts.end(); ++entry) {
            if (entry->second.frames == 0 && (oldest == renderContexts.end() ||
                                              entry->second.lastUse < oldest->second.lastUse)) {
                oldest = entry;
            }
        }
        if (oldest == renderContexts.end()) {
            return;
        }
        renderContexts.erase(oldest);
    }
}

void releaseUnheldContexts() {
    for (auto entry = renderContexts.begin(); entry != renderContexts.end();) {
        entry = entry->second.frames == 0 ? renderContexts.erase(entry) : std::next(entry);
    }
}

} // namespace

CudaRenderContext::~CudaRenderContext() {
    MORVELANE_CHECK_CUDA(cudaDeviceSynchronize());
    for (auto& filter : ownedGaussianFilters) {
        filter->stream = nullptr;
    }
    for (auto& filter : ownedLanczosFilters) {
        filter->stream = nullptr;
    }
    images.forgetStream();
}

RenderContextLease::RenderContextLease(cudaStream_t stream, int width, int height) {
    {
        std::lock_guard<std::mutex> lock(renderContextsMutex);
        const Clock::time_point now = Clock::now();
        const std::uint64_t identity = streamIdentity(stream);
        auto found = renderContexts.find(stream);
        if (found != renderContexts.end() && found->second.frames == 0 &&
            found->second.streamIdentity != identity) {
            renderContexts.erase(found);
            found = renderContexts.end();
        }
        if (found == renderContexts.end()) {
            logGpuDevices(width, height);
            found = renderContexts
                        .emplace(std::piecewise_construct, std::forward_as_tuple(stream),
                                 std::forward_as_tuple(stream))
                        .first;
            found->second.width = width;
            found->second.height = height;
            found->second.streamIdentity = identity;
            isNew_ = true;
        }
        context_ = &found->second;
        ++context_->frames;
        context_->lastUse = now;
        releaseStaleContexts(now);
    }
    frameLock_ = std::unique_lock<std::mutex>(context_->frameLock);
}

RenderContextLease::~RenderContextLease() {
    frameLock_.unlock();
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    --context_->frames;
    if (drop_) {
        releaseUnheldContexts();
    }
}

void releaseRenderContexts() {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    releaseUnheldContexts();
}

std::size_t renderContextImageBytes() {
    std::lock_guard<std::mutex> lock(renderContextsMutex);
    std::size_t total = 0;
    for (const auto& entry : renderContexts) {
        total += entry.second.images.bytes();
    }
    return total;
}
