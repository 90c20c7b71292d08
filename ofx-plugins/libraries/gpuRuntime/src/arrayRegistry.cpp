#include "arrayRegistry.h"

#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gpuRuntime {
namespace {

struct ArrayRegistry {
    std::mutex mutex;
    std::unordered_map<cudaArray_const_t, ArrayPointer> arrays;
};

ArrayRegistry& registry() {
    static ArrayRegistry* const instance = new ArrayRegistry;
    return *instance;
}

} // namespace

// Fresh texels are 0xFF bytes (NaN as floats), so reads of texels never written stand out.
ArrayStorage::ArrayStorage(ElementFormat elementFormat, std::size_t widthElements,
                           std::size_t rowCount)
    : format(elementFormat), width(widthElements), rows(rowCount),
      rowBytes(widthElements * elementFormat.elementBytes()),
      bytes(new unsigned char[rowBytes * rowCount]) {
    std::memset(bytes.get(), 0xFF, rowBytes * rowCount);
}

cudaArray_t registerArray(ArrayPointer array) {
    ArrayRegistry& arrays = registry();
    std::lock_guard<std::mutex> lock(arrays.mutex);
    cudaArray_t handle = array.get();
    arrays.arrays.emplace(handle, std::move(array));
    return handle;
}

ArrayPointer unregisterArray(cudaArray_const_t handle) {
    ArrayRegistry& arrays = registry();
    std::lock_guard<std::mutex> lock(arrays.mutex);
    const auto found = arrays.arrays.find(handle);
    if (found == arrays.arrays.end()) {
        return nullptr;
    }
    ArrayPointer array = std::move(found->second);
    arrays.arrays.erase(found);
    return array;
}

ArrayPointer findArray(cudaArray_const_t handle) {
    ArrayRegistry& arrays = registry();
    std::lock_guard<std::mutex> lock(arrays.mutex);
    const auto found = arrays.arrays.find(handle);
    return found == arrays.arrays.end() ? nullptr : found->second;
}

} // namespace gpuRuntime
