#include "apiCall.h"
#include "objectRegistry.h"
#include "streamOrder.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace gpuRuntime {
namespace {

// The point of a stream that one record of an event marks: reached once the work queued before
// the record has run.
class StreamMark {
public:
    void reach() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            reached_ = true;
        }
        reachedChanged_.notify_all();
    }
    bool isReached() {
        std::lock_guard<std::mutex> lock(mutex_);
        return reached_;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        reachedChanged_.wait(lock, [this] { return reached_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable reachedChanged_;
    bool reached_ = false;
};

using MarkPointer = std::shared_ptr<StreamMark>;

} // namespace
} // namespace gpuRuntime

struct CUevent_st {
    std::mutex mutex;
    // The mark of the latest record; null before the first, when the event counts as reached.
    gpuRuntime::MarkPointer latest;

    gpuRuntime::MarkPointer latestMark() {
        std::lock_guard<std::mutex> lock(mutex);
        return latest;
    }
};

namespace gpuRuntime {
namespace {

using EventRegistry = ObjectRegistry<cudaEvent_t, CUevent_st>;

// Never destroyed, like the stream registry.
EventRegistry& registry() {
    static EventRegistry* const instance = new EventRegistry;
    return *instance;
}

// A device call on the live event behind a handle; an unknown handle fails without running body.
template <class Body> cudaError_t eventCall(cudaEvent_t handle, Body&& body) noexcept {
    return deviceCall([&]() -> cudaError_t {
        const EventRegistry::Pointer event = registry().find(handle);
        return event == nullptr ? cudaErrorInvalidResourceHandle : body(*event);
    });
}

constexpr unsigned int knownEventFlags =
    cudaEventDefault | cudaEventBlockingSync | cudaEventDisableTiming;

} // namespace
} // namespace gpuRuntime

extern "C" {

cudaError_t cudaEventCreateWithFlags(cudaEvent_t* event, unsigned int flags) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (event == nullptr || (flags & ~gpuRuntime::knownEventFlags) != 0) {
            return cudaErrorInvalidValue;
        }
        *event = gpuRuntime::registry().add(std::make_shared<CUevent_st>());
        return cudaSuccess;
    });
}

cudaError_t cudaEventCreate(cudaEvent_t* event) noexcept {
    return cudaEventCreateWithFlags(event, cudaEventDefault);
}

// Work queued on the stream later does not delay the mark; a later record replaces it.
cudaError_t cudaEventRecord(cudaEvent_t event, cudaStream_t stream) noexcept {
    return gpuRuntime::eventCall(event, [&](CUevent_st& recorded) {
        const cudaError_t known = gpuRuntime::checkStream(stream);
        if (known != cudaSuccess) {
            return known;
        }
        auto mark = std::make_shared<gpuRuntime::StreamMark>();
        {
            std::lock_guard<std::mutex> lock(recorded.mutex);
            recorded.latest = mark;
        }
        return gpuRuntime::enqueueOnStream(
            stream, [mark] { mark->reach(); }, true);
    });
}

cudaError_t cudaEventQuery(cudaEvent_t event) noexcept {
    return gpuRuntime::eventCall(event, [&](CUevent_st& queried) {
        const gpuRuntime::MarkPointer mark = queried.latestMark();
        return mark == nullptr || mark->isReached() ? cudaSuccess : cudaErrorNotReady;
    });
}

cudaError_t cudaEventSynchronize(cudaEvent_t event) noexcept {
    return gpuRuntime::eventCall(event, [&](CUevent_st& awaited) {
        const gpuRuntime::MarkPointer mark = awaited.latestMark();
        if (mark != nullptr) {
            mark->wait();
        }
        return gpuRuntime::stickyError();
    });
}

// As in CUDA, a record still pending completes on its own after the event is gone.
cudaError_t cudaEventDestroy(cudaEvent_t event) noexcept {
    return gpuRuntime::deviceCall([&] {
        return gpuRuntime::registry().remove(event) != nullptr ? cudaSuccess
                                                               : cudaErrorInvalidResourceHandle;
    });
}

// Work queued on the stream after this call waits for the event's latest record as it stands
// now; an event never recorded lets it through.
cudaError_t cudaStreamWaitEvent(cudaStream_t stream, cudaEvent_t event,
                                unsigned int flags) noexcept {
    return gpuRuntime::eventCall(event, [&](CUevent_st& awaited) {
        if (flags != cudaEventWaitDefault) {
            return cudaErrorInvalidValue;
        }
        const cudaError_t known = gpuRuntime::checkStream(stream);
        if (known != cudaSuccess) {
            return known;
        }
        const gpuRuntime::MarkPointer mark = awaited.latestMark();
        if (mark == nullptr) {
            return cudaSuccess;
        }
        return gpuRuntime::enqueueOnStream(stream, [mark] { mark->wait(); });
    });
}

} // extern "C"
