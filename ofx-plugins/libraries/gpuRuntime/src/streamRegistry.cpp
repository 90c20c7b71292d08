#include "streamRegistry.h"

#include "objectRegistry.h"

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
    return streams.streams.add(std::make_shared<CUstream_st>(flags, ++streams.lastId));
}

StreamPointer unregisterStream(cudaStream_t handle) {
    return registry().streams.remove(handle);
}

StreamPointer findStream(cudaStream_t handle) {
    return registry().streams.find(handle);
}

std::vector<StreamPointer> liveStreams(bool blockingOnly) {
    return registry().streams.select([blockingOnly](const CUstream_st& stream) {
        return !blockingOnly || (stream.flags & cudaStreamNonBlocking) == 0;
    });
}

} // namespace gpuRuntime
