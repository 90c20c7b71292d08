#include "copyChecks.h"

#include "memoryRegistry.h"

namespace gpuRuntime {

bool copyDirection(cudaMemcpyKind kind, CopyDirection& direction) {
    switch (kind) {
    case cudaMemcpyHostToHost:
        direction = {CopySide::host, CopySide::host};
        return true;
    case cudaMemcpyHostToDevice:
        direction = {CopySide::host, CopySide::device};
        return true;
    case cudaMemcpyDeviceToHost:
        direction = {CopySide::device, CopySide::host};
        return true;
    case cudaMemcpyDeviceToDevice:
        direction = {CopySide::device, CopySide::device};
        return true;
    case cudaMemcpyDefault:
        direction = {CopySide::inferred, CopySide::inferred};
        return true;
    }
    return false;
}

// Host memory cannot be checked: pageable memory is any memory of the process.
bool isValidCopySide(const void* pointer, std::size_t size, CopySide side) {
    if (pointer == nullptr) {
        return false;
    }
    return side != CopySide::device || isDeviceAccessible(pointer, size);
}

} // namespace gpuRuntime
