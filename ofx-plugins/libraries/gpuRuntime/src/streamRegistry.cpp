#include "streamRegistry.h"

#include "objectRegistry.h"
#include "runtimeSettings.h"
#include "streamOrder.h"

#include <atomic>

namespace gpuRuntime {
namespace {

struct StreamRegistry {
    ObjectRegistry<cudaStream_t, CUstream_st> streams;
    std::atomic<unsigned long long> lastId{legacyStreamId};
};

// Never destroyed: other libraries' static destructors may still destroy their streams.
StreamRegistry& registry() {
    static StreamRegistry* const instance = new StreamRegistry;
    return *instance;
}

} // namespace

cudaStream_t registerStream(unsigned int flags) {
    StreamRegistry& streams = registry();
    return streams.streams.add(
        std::make_shared<CUstream_st>(flags, ++streams.lastId, currentDevice()));
}

StreamPointer unregisterStream(cudaStream_t handle) {
    return registry().streams.remove(handle);
}

StreamPointer findStream(cudaStream_t handle) {
    return registry().streams.find(handle);
}

bool streamDevice(cudaStream_t handle, int& device) {
    if (isLegacyStream(handle)) {
        device = currentDevice();
        return true;
    }
    const StreamPointer stream = findStream(handle);
    if (stream == nullptr) {
        return false;
    }
    device = stream->device;
    return true;
}

std::vector<StreamPointer> liveStreams(bool blockingOnly) {
    return registry().streams.select([blockingOnly](const CUstream_st& stream) {
        return !blockingOnly || (stream.flags & cudaStreamNonBlocking) == 0;
    });
}

} // namespace gpuRuntime
