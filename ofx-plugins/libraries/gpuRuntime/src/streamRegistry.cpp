#include "streamRegistry.h"

#include <mutex>
#include <unordered_map>

namespace gpuRuntime {
namespace {

struct StreamRegistry {
    std::mutex mutex;
    std::unordered_map<cudaStream_t, StreamPointer> streams;
    unsigned long long lastId = legacyStreamId;
};

// Never destroyed: other libraries' static destructors may still destroy their streams.
StreamRegistry& registry() {
    static StreamRegistry* const instance = new StreamRegistry;
    return *instance;
}

} // namespace

cudaStream_t registerStream(unsigned int flags) {
    StreamRegistry& streams = registry();
    std::lock_guard<std::mutex> lock(streams.mutex);
    auto stream = std::make_shared<CUstream_st>(flags, ++streams.lastId);
    streams.streams.emplace(stream.get(), stream);
    return stream.get();
}

StreamPointer unregisterStream(cudaStream_t handle) {
    StreamRegistry& streams = registry();
    std::lock_guard<std::mutex> lock(streams.mutex);
    const auto found = streams.streams.find(handle);
    if (found == streams.streams.end()) {
        return nullptr;
    }
    StreamPointer stream = std::move(found->second);
    streams.streams.erase(found);
    return stream;
}

StreamPointer findStream(cudaStream_t handle) {
    StreamRegistry& streams = registry();
    std::lock_guard<std::mutex> lock(streams.mutex);
    const auto found = streams.streams.find(handle);
    return found == streams.streams.end() ? nullptr : found->second;
}

std::vector<StreamPointer> liveStreams(bool blockingOnly) {
    StreamRegistry& streams = registry();
    std::lock_guard<std::mutex> lock(streams.mutex);
    std::vector<StreamPointer> result;
    for (const auto& entry : streams.streams) {
        if (!blockingOnly || (entry.second->flags & cudaStreamNonBlocking) == 0) {
            result.push_back(entry.second);
        }
    }
    return result;
}

} // namespace gpuRuntime
