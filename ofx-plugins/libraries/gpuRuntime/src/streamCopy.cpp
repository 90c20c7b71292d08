#include "streamCopy.h"

#include "memoryRegistry.h"
#include "streamOrder.h"

#include <memory>
#include <utility>
#include <vector>

namespace gpuRuntime {

bool isPageable(const void* pointer, std::size_t extent) {
    return !isDeviceAccessible(pointer, extent);
}

// Work on the legacy stream runs before the call returns, so it needs neither staging nor waiting.
cudaError_t queueCopy(cudaStream_t stream, CopySource source, bool pageableDestination,
                      std::function<void(const unsigned char* source)> copyFrom) {
    const bool deferred = !isLegacyStream(stream);
    std::shared_ptr<std::vector<unsigned char>> staged;
    auto from = static_cast<const unsigned char*>(source.pointer);
    if (deferred && source.pageable) {
        staged = std::make_shared<std::vector<unsigned char>>(from, from + source.extent);
        from = staged->data();
    }
    const cudaError_t queued = enqueueOnStream(
        stream, [staged = std::move(staged), from, copy = std::move(copyFrom)] { copy(from); });
    if (queued != cudaSuccess || !deferred || !pageableDestination) {
        return queued;
    }
    return synchronizeStream(stream);
}

} // namespace gpuRuntime
