#include "apiCall.h"
#include "arrayRegistry.h"
#include "handleTable.h"
#include "streamOrder.h"

#include <memory>

namespace {

struct TextureRecord {
    gpuRuntime::TextureView view;
    // Keeps the texels alive for as long as the object, even after cudaFreeArray.
    std::shared_ptr<gpuRuntime::ArrayStorage> storage;
};

gpuRuntime::HandleTable<TextureRecord>& textures() {
    static auto* const table = new gpuRuntime::HandleTable<TextureRecord>('T');
    return *table;
}

bool isAddressMode(cudaTextureAddressMode mode) {
    return mode >= cudaAddressModeWrap && mode <= cudaAddressModeBorder;
}

// CUDA treats wrap and mirror as clamp without normalised coordinates; border and the other
// modes with normalised coordinates are not sampled by this runtime.
cudaError_t checkAddressMode(cudaTextureAddressMode mode, bool normalizedCoords) {
    if (!isAddressMode(mode)) {
        return cudaErrorInvalidValue;
    }
    if (mode == cudaAddressModeClamp || (!normalizedCoords && mode != cudaAddressModeBorder)) {
        return cudaSuccess;
    }
    return cudaErrorNotSupported;
}

cudaError_t checkSampling(const gpuRuntime::ElementFormat& format, const cudaTextureDesc& desc) {
    if (desc.filterMode != cudaFilterModePoint && desc.filterMode != cudaFilterModeLinear) {
        return cudaErrorInvalidValue;
    }
    if (desc.readMode != cudaReadModeElementType && desc.readMode != cudaReadModeNormalizedFloat) {
        return cudaErrorInvalidValue;
    }
    if (desc.readMode == cudaReadModeNormalizedFloat) {
        return format.kind == cudaChannelFormatKindFloat ? cudaErrorInvalidNormSetting
                                                         : cudaErrorNotSupported;
    }
    if (format.kind != cudaChannelFormatKindFloat && desc.filterMode == cudaFilterModeLinear) {
        return cudaErrorInvalidFilterSetting;
    }
    return format.isFloat32() && desc.sRGB == 0 ? cudaSuccess : cudaErrorNotSupported;
}

cudaError_t describeTexture(const cudaResourceDesc& resource, const cudaTextureDesc& desc,
                            TextureRecord& record) {
    if (resource.resType != cudaResourceTypeArray) {
        return resource.resType <= cudaResourceTypePitch2D ? cudaErrorNotSupported
                                                           : cudaErrorInvalidValue;
    }
    if (resource.res.array.array == nullptr) {
        return cudaErrorInvalidValue;
    }
    const gpuRuntime::ArrayPointer array = gpuRuntime::findArray(resource.res.array.array);
    if (array == nullptr) {
        return cudaErrorInvalidResourceHandle;
    }
    const gpuRuntime::ArrayStorage& storage = *array->storage;
    const cudaError_t sampling = checkSampling(storage.format, desc);
    if (sampling != cudaSuccess) {
        return sampling;
    }
    const int axes = array->height == 0 ? 1 : 2;
    for (int axis = 0; axis < axes; ++axis) {
        const cudaError_t addressing =
            checkAddressMode(desc.addressMode[axis], desc.normalizedCoords != 0);
        if (addressing != cudaSuccess) {
            return addressing;
        }
    }
    record.storage = array->storage;
    record.view.texels = storage.bytes.get();
    record.view.rowBytes = storage.rowBytes;
    record.view.width = static_cast<int>(storage.width);
    record.view.height = static_cast<int>(storage.rows);
    record.view.channels = storage.format.channels;
    record.view.filterMode = desc.filterMode;
    const int sizes[2] = {record.view.width, record.view.height};
    for (int axis = 0; axis < 2; ++axis) {
        record.view.extent[axis] = static_cast<float>(sizes[axis]);
        record.view.coordinateScale[axis] =
            desc.normalizedCoords != 0 ? record.view.extent[axis] : 1.0f;
    }
    return cudaSuccess;
}

} // namespace

namespace gpuRuntime::bridge {

const TextureView* resolveTexture(cudaTextureObject_t texture) noexcept {
    const TextureRecord* record = textures().find(texture);
    return record != nullptr && !record->storage->released.load(std::memory_order_acquire)
               ? &record->view
               : nullptr;
}

} // namespace gpuRuntime::bridge

extern "C" {

// Resource views are not part of the subset.
cudaError_t cudaCreateTextureObject(cudaTextureObject_t* pTexObject,
                                    const cudaResourceDesc* pResDesc,
                                    const cudaTextureDesc* pTexDesc,
                                    const cudaResourceViewDesc* pResViewDesc) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (pTexObject == nullptr || pResDesc == nullptr || pTexDesc == nullptr) {
            return cudaErrorInvalidValue;
        }
        if (pResViewDesc != nullptr) {
            return cudaErrorNotSupported;
        }
        TextureRecord record;
        const cudaError_t described = describeTexture(*pResDesc, *pTexDesc, record);
        if (described != cudaSuccess) {
            return described;
        }
        const std::uint64_t handle = textures().insert(std::move(record));
        if (handle == 0) {
            return cudaErrorMemoryAllocation;
        }
        *pTexObject = handle;
        return cudaSuccess;
    });
}

// Waits for queued work first, which may still sample the texture; with strict asynchrony
// the handle dies at once and launches queued after it fault.
cudaError_t cudaDestroyTextureObject(cudaTextureObject_t texObject) noexcept {
    return gpuRuntime::deviceCall([&] {
        return gpuRuntime::destroyWhenUnused([texObject] { return textures().detach(texObject); });
    });
}

} // extern "C"
