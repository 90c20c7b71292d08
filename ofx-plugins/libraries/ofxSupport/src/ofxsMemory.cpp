#include "ofxsMemory.h"

#include "ofxsImageEffect.h"
#include "ofxsSuites.h"

#include <new>

namespace OFX {
namespace Memory {

void* allocate(std::size_t nBytes, ImageEffect* effect) {
    const OfxMemorySuiteV1* suite = Private::gMemorySuite;
    void* data = nullptr;
    void* instance = effect ? static_cast<void*>(effect->getHandle()) : nullptr;
    if (!suite || suite->memoryAlloc(instance, nBytes, &data) != kOfxStatOK || !data) {
        throw std::bad_alloc();
    }
    return data;
}

void free(void* pointer) noexcept {
    const OfxMemorySuiteV1* suite = Private::gMemorySuite;
    if (suite && pointer) {
        suite->memoryFree(pointer);
    }
}

} // namespace Memory
} // namespace OFX
