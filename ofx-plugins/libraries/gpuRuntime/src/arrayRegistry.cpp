#include "arrayRegistry.h"

#include "objectRegistry.h"

#include <cstring>
#include <utility>

namespace gpuRuntime {
namespace {

// Never destroyed, like the stream registry.
ObjectRegistry<cudaArray_const_t, cudaArray>& registry() {
    static auto* const instance = new ObjectRegistry<cudaArray_const_t, cudaArray>;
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
    return registry().add(std::move(array));
}

ArrayPointer unregisterArray(cudaArray_const_t handle) {
    return registry().remove(handle);
}

ArrayPointer findArray(cudaArray_const_t handle) {
    return registry().find(handle);
}

} // namespace gpuRuntime
