#include "apiCall.h"
#include "arrayRegistry.h"
#include "copyChecks.h"
#include "deviceLimits.h"
#include "runtimeSettings.h"
#include "streamCopy.h"
#include "streamOrder.h"

#include <cstring>
#include <memory>

namespace {

// CUDA's valid extents: 1D arrays have height 0; surface-capable arrays have their own limits.
bool isValidExtent(std::size_t width, std::size_t height, bool surfaceLoadStore) {
    namespace limits = gpuRuntime::limits;
    if (width == 0) {
        return false;
    }
    if (height == 0) {
        return width <= (surfaceLoadStore ? limits::maxSurface1D : limits::maxTexture1D);
    }
    const std::size_t* maximum = surfaceLoadStore ? limits::maxSurface2D : limits::maxTexture2D;
    return width <= maximum[0] && height <= maximum[1];
}

// The checks shared by both directions of a 2D copy between an array and linear memory. On
// success `array` holds the array.
cudaError_t checkArrayCopy(cudaArray_const_t handle, std::size_t wOffset, std::size_t hOffset,
                           std::size_t widthBytes, std::size_t height, std::size_t pitch,
                           gpuRuntime::ArrayPointer& array) {
    array = gpuRuntime::findArray(handle);
    if (array == nullptr) {
        return cudaErrorInvalidValue;
    }
    if (pitch < widthBytes) {
        return cudaErrorInvalidPitchValue;
    }
    const gpuRuntime::ArrayStorage& storage = *array->storage;
    if (wOffset > storage.rowBytes || widthBytes > storage.rowBytes - wOffset ||
        hOffset > storage.rows || height > storage.rows - hOffset) {
        return cudaErrorInvalidValue;
    }
    return cudaSuccess;
}

// The array and the linear memory of a copy are still there; the copy keeps the texels alive,
// so a freed array is told by its record being gone.
gpuRuntime::CopyTargetsCheck arrayStays(const gpuRuntime::ArrayPointer& array, const void* linear) {
    return [record = std::weak_ptr<cudaArray>(array),
            linearStays = gpuRuntime::allocationsStay({linear})] {
        return !record.expired() && linearStays();
    };
}

cudaError_t copyToArray(cudaArray_t dst, std::size_t wOffset, std::size_t hOffset, const void* src,
                        std::size_t spitch, std::size_t width, std::size_t height,
                        cudaMemcpyKind kind, cudaStream_t stream) {
    gpuRuntime::CopyDirection direction;
    if (!gpuRuntime::copyDirection(kind, direction) ||
        direction.destination == gpuRuntime::CopySide::host) {
        return cudaErrorInvalidMemcpyDirection;
    }
    gpuRuntime::ArrayPointer array;
    const cudaError_t checked = checkArrayCopy(dst, wOffset, hOffset, width, height, spitch, array);
    if (checked != cudaSuccess) {
        return checked;
    }
    if (width == 0 || height == 0) {
        return gpuRuntime::checkStream(stream);
    }
    const std::size_t extent = spitch * (height - 1) + width;
    if (!gpuRuntime::isValidCopySide(src, extent, direction.source)) {
        return cudaErrorInvalidValue;
    }
    std::shared_ptr<gpuRuntime::ArrayStorage> storage = array->storage;
    unsigned char* first = storage->bytes.get() + hOffset * storage->rowBytes + wOffset;
    return gpuRuntime::queueCopy(
        stream, {src, extent, gpuRuntime::isPageable(src, extent)}, false, arrayStays(array, src),
        [storage, first, spitch, width, height](const unsigned char* from) {
            for (std::size_t row = 0; row < height; ++row) {
                std::memcpy(first + row * storage->rowBytes, from + row * spitch, width);
            }
        });
}

cudaError_t copyFromArray(void* dst, std::size_t dpitch, cudaArray_const_t src, std::size_t wOffset,
                          std::size_t hOffset, std::size_t width, std::size_t height,
                          cudaMemcpyKind kind, cudaStream_t stream) {
    gpuRuntime::CopyDirection direction;
    if (!gpuRuntime::copyDirection(kind, direction) ||
        direction.source == gpuRuntime::CopySide::host) {
        return cudaErrorInvalidMemcpyDirection;
    }
    gpuRuntime::ArrayPointer array;
    const cudaError_t checked = checkArrayCopy(src, wOffset, hOffset, width, height, dpitch, array);
    if (checked != cudaSuccess) {
        return checked;
    }
    if (width == 0 || height == 0) {
        return gpuRuntime::checkStream(stream);
    }
    const std::size_t extent = dpitch * (height - 1) + width;
    if (!gpuRuntime::isValidCopySide(dst, extent, direction.destination)) {
        return cudaErrorInvalidValue;
    }
    std::shared_ptr<gpuRuntime::ArrayStorage> storage = array->storage;
    const unsigned char* first = storage->bytes.get() + hOffset * storage->rowBytes + wOffset;
    auto* to = static_cast<unsigned char*>(dst);
    return gpuRuntime::queueCopy(stream, {first, storage->rowBytes * (height - 1) + width, false},
                                 gpuRuntime::isPageable(dst, extent), arrayStays(array, dst),
                                 [storage, to, dpitch, width, height](const unsigned char* from) {
                                     for (std::size_t row = 0; row < height; ++row) {
                                         std::memcpy(to + row * dpitch,
                                                     from + row * storage->rowBytes, width);
                                     }
                                 });
}

} // namespace

extern "C" {

cudaError_t cudaMallocArray(cudaArray_t* array, const cudaChannelFormatDesc* desc,
                            std::size_t width, std::size_t height, unsigned int flags) noexcept {
    return gpuRuntime::deviceCall([&] {
        gpuRuntime::ElementFormat format;
        if (array == nullptr || desc == nullptr || (flags & ~cudaArraySurfaceLoadStore) != 0 ||
            !gpuRuntime::elementFormat(*desc, format) ||
            !isValidExtent(width, height, (flags & cudaArraySurfaceLoadStore) != 0)) {
            return cudaErrorInvalidValue;
        }
        const std::size_t rows = height == 0 ? 1 : height;
        // A GPU pads each row to its pitch alignment; the unpadded size is close enough here.
        const std::size_t bytes = width * rows * format.elementBytes();
        const int device = gpuRuntime::currentDevice();
        if (!gpuRuntime::reserveDeviceMemory(device, bytes)) {
            return cudaErrorMemoryAllocation;
        }
        try {
            auto created = std::make_shared<cudaArray>();
            created->desc = *desc;
            created->height = height;
            created->flags = flags;
            created->device = device;
            created->deviceBytes = bytes;
            created->storage = std::make_shared<gpuRuntime::ArrayStorage>(format, width, rows);
            *array = gpuRuntime::registerArray(std::move(created));
        } catch (...) {
            gpuRuntime::returnDeviceMemory(device, bytes);
            throw;
        }
        return cudaSuccess;
    });
}

cudaError_t cudaFreeArray(cudaArray_t array) noexcept {
    return gpuRuntime::deviceCall([&] {
        if (array == nullptr) {
            return cudaSuccess;
        }
        return gpuRuntime::releaseWhenUnused([array] {
            const gpuRuntime::ArrayPointer freed = gpuRuntime::unregisterArray(array);
            if (freed == nullptr) {
                return cudaErrorInvalidValue;
            }
            gpuRuntime::returnDeviceMemory(freed->device, freed->deviceBytes);
            if (gpuRuntime::strictAsynchrony()) {
                freed->storage->released.store(true, std::memory_order_release);
            }
            return cudaSuccess;
        });
    });
}

cudaError_t cudaMemcpy2DToArray(cudaArray_t dst, std::size_t wOffset, std::size_t hOffset,
                                const void* src, std::size_t spitch, std::size_t width,
                                std::size_t height, cudaMemcpyKind kind) noexcept {
    return gpuRuntime::deviceCall([&] {
        return copyToArray(dst, wOffset, hOffset, src, spitch, width, height, kind, nullptr);
    });
}

cudaError_t cudaMemcpy2DToArrayAsync(cudaArray_t dst, std::size_t wOffset, std::size_t hOffset,
                                     const void* src, std::size_t spitch, std::size_t width,
                                     std::size_t height, cudaMemcpyKind kind,
                                     cudaStream_t stream) noexcept {
    return gpuRuntime::deviceCall([&] {
        return copyToArray(dst, wOffset, hOffset, src, spitch, width, height, kind, stream);
    });
}

cudaError_t cudaMemcpy2DFromArray(void* dst, std::size_t dpitch, cudaArray_const_t src,
                                  std::size_t wOffset, std::size_t hOffset, std::size_t width,
                                  std::size_t height, cudaMemcpyKind kind) noexcept {
    return gpuRuntime::deviceCall([&] {
        return copyFromArray(dst, dpitch, src, wOffset, hOffset, width, height, kind, nullptr);
    });
}

cudaError_t cudaMemcpy2DFromArrayAsync(void* dst, std::size_t dpitch, cudaArray_const_t src,
                                       std::size_t wOffset, std::size_t hOffset, std::size_t width,
                                       std::size_t height, cudaMemcpyKind kind,
                                       cudaStream_t stream) noexcept {
    return gpuRuntime::deviceCall([&] {
        return copyFromArray(dst, dpitch, src, wOffset, hOffset, width, height, kind, stream);
    });
}

} // extern "C"
