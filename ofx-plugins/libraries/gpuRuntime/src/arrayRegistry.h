#pragma once

// The CUDA arrays this runtime made. Their texels live in an ArrayStorage that texture and
// surface objects share, so an object never outlives the memory it views.

#include "channelFormat.h"
#include "gpuRuntime/cudaRuntime.h"

#include <atomic>
#include <cstddef>
#include <memory>

namespace gpuRuntime {

struct ArrayStorage {
    ArrayStorage(ElementFormat elementFormat, std::size_t widthElements, std::size_t rowCount);

    ElementFormat format;
    std::size_t width;
    // A one-dimensional array is one row.
    std::size_t rows;
    std::size_t rowBytes;
    std::unique_ptr<unsigned char[]> bytes;
    // Set when strict asynchrony frees the array: objects over it then fault as on a GPU.
    std::atomic<bool> released{false};
};

} // namespace gpuRuntime

struct cudaArray {
    cudaChannelFormatDesc desc;
    // 0 for a one-dimensional array.
    std::size_t height;
    unsigned int flags;
    // The device whose memory holds the array, and what it counts against that memory.
    int device;
    std::size_t deviceBytes;
    std::shared_ptr<gpuRuntime::ArrayStorage> storage;
};

namespace gpuRuntime {

using ArrayPointer = std::shared_ptr<cudaArray>;

cudaArray_t registerArray(ArrayPointer array);

// The array, or null when the handle is not a live array of this runtime.
ArrayPointer unregisterArray(cudaArray_const_t handle);

// The live array behind a handle, or null.
ArrayPointer findArray(cudaArray_const_t handle);

} // namespace gpuRuntime
