#include "ofxhost/EffectObject.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/MemoryPool.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

namespace ofxhost {

namespace {

OfxStatus memoryAlloc(void* handle, size_t nBytes, void** allocatedData) {
    const char* call = "memoryAlloc";
    return guardSuiteCall(call, [&] {
        HostContext& context = HostContext::current();
        if (handle != nullptr && EffectObject::fromHandle(handle) == nullptr) {
            return context.refuse(call, kOfxStatErrBadHandle, "not a live image effect");
        }
        if (allocatedData == nullptr) {
            return context.refuse(call, kOfxStatErrValue, "no place for the pointer");
        }
        *allocatedData = context.memory().allocate(nBytes, false).data();
        return kOfxStatOK;
    });
}

OfxStatus memoryFree(void* allocatedData) {
    const char* call = "memoryFree";
    return guardSuiteCall(call, [&] {
        MemoryBlock* block = MemoryBlock::fromData(allocatedData);
        if (block == nullptr) {
            return HostContext::current().refuse(call, kOfxStatErrBadHandle,
                                                 "not memory from memoryAlloc (or freed already)");
        }
        block->pool().free(*block);
        return kOfxStatOK;
    });
}

} // namespace

const OfxMemorySuiteV1* memorySuite() {
    static const OfxMemorySuiteV1 suite = {memoryAlloc, memoryFree};
    return &suite;
}

} // namespace ofxhost
