#include "streamCopy.h"

#include "errorState.h"
#include "memoryRegistry.h"
#include "runtimeSettings.h"
#include "streamOrder.h"

#include <memory>
#include <utility>
#include <vector>

namespace gpuRuntime {

bool isPageable(const void* pointer, std::size_t extent) {
    return !isDeviceAccessible(pointer, extent);
}

CopyTargetsCheck allocationsStay(std::initializer_list<const void*> pointers) {
    std::vector<std::pair<const void*, AllocationMark>> marks;
    for (const void* pointer : pointers) {
        const AllocationMark mark = markAllocation(pointer);
        if (mark.serial != 0) {
            marks.emplace_back(pointer, mark);
        }
    }
    return [marks = std::move(marks)] {
        for (const auto& [pointer, mark] : marks) {
            if (!isStillAllocated(pointer, mark)) {
                return false;
            }
        }
        return true;
    };
}

// Work on the legacy stream runs before the call returns, so it needs neither staging nor
// waiting, unless strict asynchrony makes it land late.
cudaError_t queueCopy(cudaStream_t stream, CopySource source, bool pageableDestination,
                      CopyTargetsCheck targetsStay,
                      std::function<void(const unsigned char* source)> copyFrom) {
    const bool legacy = isLegacyStream(stream);
    const bool late = legacy && strictAsynchrony() && source.pageable && !pageableDestination;
    std::shared_ptr<std::vector<unsigned char>> staged;
    auto from = static_cast<const unsigned char*>(source.pointer);
    if ((!legacy || late) && source.pageable) {
        staged = std::make_shared<std::vector<unsigned char>>(from, from + source.extent);
        from = staged->data();
    }
    StreamTask task = [staged = std::move(staged), from, stay = std::move(targetsStay),
                       copy = std::move(copyFrom)] {
        const RunningWork running;
        if (!stay()) {
            raiseStickyError(cudaErrorIllegalAddress);
            return;
        }
        copy(from);
    };
    if (late) {
        deferOnLegacyStream(std::move(task));
        return cudaSuccess;
    }
    const cudaError_t queued = enqueueOnStream(stream, std::move(task));
    if (queued != cudaSuccess || legacy || !pageableDestination) {
        return queued;
    }
    return synchronizeStream(stream);
}

} // namespace gpuRuntime
