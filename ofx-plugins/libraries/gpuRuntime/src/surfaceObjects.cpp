#include "apiCall.h"
#include "arrayRegistry.h"
#include "handleTable.h"
#include "streamOrder.h"

#include <memory>

namespace {

struct SurfaceRecord {
    gpuRuntime::SurfaceView view;
    // Keeps the array's memory alive for as long as the object, even after cudaFreeArray.
    std::shared_ptr<gpuRuntime::ArrayStorage> storage;
};

gpuRuntime::HandleTable<SurfaceRecord>& surfaces() {
    static auto* const table = new gpuRuntime::HandleTable<SurfaceRecord>('S');
    return *table;
}

cudaError_t describeSurface(const cudaResourceDesc& resource, SurfaceRecord& record) {
    if (resource.resType != cudaResourceTypeArray || resource.res.array.array == nullptr) {
        return cudaErrorInvalidValue;
    }
    const gpuRuntime::ArrayPointer array = gpuRuntime::findArray(resource.res.array.array);
    if (array == nullptr) {
        return cudaErrorInvalidResourceHandle;
    }
    if ((array->flags & cudaArraySurfaceLoadStore) == 0) {
        return cudaErrorInvalidValue;
    }
    record.storage = array->storage;
    record.view.bytes = array->storage->bytes.get();
    record.view.rowBytes = array->storage->rowBytes;
    record.view.height = static_cast<int>(array->storage->rows);
    return cudaSuccess;
}

} // namespace

namespace gpuRuntime::bridge {

const SurfaceView* resolveSurface(cudaSurfaceObject_t surface) noexcept {
    const SurfaceRecord* record = surfaces().find(surface);
    return record != nullptr && !record->storage->released.load(std::memory_order_acquire)
               ? &record->view
               : nullptr;
}

} // namespace gpuRuntime::bridge

extern "C" {

cudaError_t cudaCreateSurfaceObject(cudaSurfaceObject_t* pSurfObject,
                                    const cudaResourceDesc* pResDesc) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (pSurfObject == nullptr || pResDesc == nullptr) {
            return cudaErrorInvalidValue;
        }
        SurfaceRecord record;
        const cudaError_t described = describeSurface(*pResDesc, record);
        if (described != cudaSuccess) {
            return described;
        }
        const std::uint64_t handle = surfaces().insert(std::move(record));
        if (handle == 0) {
            return cudaErrorMemoryAllocation;
        }
        *pSurfObject = handle;
        return cudaSuccess;
    });
}

// Waits for queued work first, which may still use the surface; with strict asynchrony the
// handle dies at once and launches queued after it fault.
cudaError_t cudaDestroySurfaceObject(cudaSurfaceObject_t surfObject) noexcept {
    return gpuRuntime::deviceCall([&] {
        return gpuRuntime::destroyWhenUnused(
            [surfObject] { return surfaces().detach(surfObject); });
    });
}

} // extern "C"
