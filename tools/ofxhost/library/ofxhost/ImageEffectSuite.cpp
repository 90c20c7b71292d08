#include "ofxhost/ClipImage.h"
#include "ofxhost/EffectObject.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/InstanceServices.h"
#include "ofxhost/MemoryPool.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

#include <string>

namespace ofxhost {

namespace {

OfxStatus refuse(const char* call, OfxStatus status, std::string detail) {
    return HostContext::current().refuse(call, status, std::move(detail));
}

OfxStatus getPropertySet(OfxImageEffectHandle imageEffect, OfxPropertySetHandle* propHandle) {
    const char* call = "getPropertySet";
    return guardSuiteCall(call, [&] {
        EffectObject* effect = EffectObject::fromHandle(imageEffect);
        if (effect == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live image effect");
        }
        if (propHandle == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the handle");
        }
        *propHandle = effect->properties().handle();
        return kOfxStatOK;
    });
}

OfxStatus getParamSet(OfxImageEffectHandle imageEffect, OfxParamSetHandle* paramSet) {
    const char* call = "getParamSet";
    return guardSuiteCall(call, [&] {
        EffectObject* effect = EffectObject::fromHandle(imageEffect);
        if (effect == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live image effect");
        }
        if (paramSet == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the handle");
        }
        *paramSet = effect->params().handle();
        return kOfxStatOK;
    });
}

OfxStatus clipDefine(OfxImageEffectHandle imageEffect, const char* name,
                     OfxPropertySetHandle* propertySet) {
    const char* call = "clipDefine";
    return guardSuiteCall(call, [&] {
        EffectObject* effect = EffectObject::fromHandle(imageEffect);
        if (effect == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live image effect");
        }
        if (effect->role() == EffectRole::Instance) {
            return refuse(call, kOfxStatErrBadHandle,
                          "clips are defined on descriptors, not on instances");
        }
        if (effect->role() == EffectRole::Descriptor) {
            return refuse(call, kOfxStatErrUnsupported,
                          "clips are defined in describe-in-context, not in describe");
        }
        if (name == nullptr) {
            return refuse(call, kOfxStatErrValue, "no clip name");
        }
        if (const Refusal* refusal =
                HostContext::findRefusal(HostContext::current().options().refusedClips, name)) {
            return refuse(call, refusal->status,
                          std::string("clip '") + name + "' refused by the host");
        }
        if (effect->findClip(name) != nullptr) {
            return refuse(call, kOfxStatErrExists,
                          std::string("clip '") + name + "' is already defined");
        }
        Clip& clip = effect->defineClip(name);
        if (propertySet != nullptr) {
            *propertySet = clip.properties().handle();
        }
        return kOfxStatOK;
    });
}

OfxStatus clipGetHandle(OfxImageEffectHandle imageEffect, const char* name,
                        OfxImageClipHandle* clipHandle, OfxPropertySetHandle* propertySet) {
    const char* call = "clipGetHandle";
    return guardSuiteCall(call, [&] {
        EffectObject* effect = EffectObject::fromHandle(imageEffect);
        if (effect == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live image effect");
        }
        if (effect->role() != EffectRole::Instance) {
            return refuse(call, kOfxStatErrBadHandle,
                          "clip handles are fetched from instances, not descriptors");
        }
        if (name == nullptr || clipHandle == nullptr) {
            return refuse(call, kOfxStatErrValue, "no clip name or no place for the handle");
        }
        if (const Refusal* refusal =
                HostContext::findRefusal(HostContext::current().options().refusedClips, name)) {
            return refuse(call, refusal->status,
                          std::string("clip '") + name + "' refused by the host");
        }
        Clip* clip = effect->findClip(name);
        if (clip == nullptr) {
            return refuse(call, kOfxStatErrUnknown, std::string("no clip '") + name + "'");
        }
        *clipHandle = clip->handle();
        if (propertySet != nullptr) {
            *propertySet = clip->properties().handle();
        }
        return kOfxStatOK;
    });
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clipHandle, OfxPropertySetHandle* propHandle) {
    const char* call = "clipGetPropertySet";
    return guardSuiteCall(call, [&] {
        Clip* clip = Clip::fromHandle(clipHandle);
        if (clip == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live clip");
        }
        if (propHandle == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the handle");
        }
        *propHandle = clip->properties().handle();
        return kOfxStatOK;
    });
}

// The instance services behind an instance's clip, or NULL for a descriptor's clip.
InstanceServices* servicesOf(Clip& clip) {
    return clip.effect().services();
}

OfxStatus clipGetImage(OfxImageClipHandle clipHandle, OfxTime time, const OfxRectD*,
                       OfxPropertySetHandle* imageHandle) {
    const char* call = "clipGetImage";
    return guardSuiteCall(call, [&] {
        Clip* clip = Clip::fromHandle(clipHandle);
        if (clip == nullptr || servicesOf(*clip) == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live clip of an instance");
        }
        if (imageHandle == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the image handle");
        }
        return servicesOf(*clip)->clipGetImage(*clip, time, imageHandle);
    });
}

OfxStatus clipReleaseImage(OfxPropertySetHandle imageHandle) {
    const char* call = "clipReleaseImage";
    return guardSuiteCall(call, [&] {
        ClipImage* image = ClipImage::fromHandle(imageHandle);
        if (image == nullptr) {
            return refuse(call, kOfxStatErrBadHandle,
                          "not an image on loan from clipGetImage (or released already)");
        }
        ImageRecord record = image->record();
        record.released = true;
        if (!image->loans().release(*image)) {
            return refuse(call, kOfxStatErrBadHandle, "image released already");
        }
        HostContext::current().journal().recordImage(std::move(record));
        return kOfxStatOK;
    });
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle clipHandle, OfxTime, OfxRectD* bounds) {
    const char* call = "clipGetRegionOfDefinition";
    return guardSuiteCall(call, [&] {
        Clip* clip = Clip::fromHandle(clipHandle);
        if (clip == nullptr || servicesOf(*clip) == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live clip of an instance");
        }
        if (bounds == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the region");
        }
        *bounds = servicesOf(*clip)->clipRegionOfDefinition(*clip);
        return kOfxStatOK;
    });
}

int abortRender(OfxImageEffectHandle imageEffect) {
    EffectObject* effect = EffectObject::fromHandle(imageEffect);
    if (effect == nullptr || effect->services() == nullptr) {
        HostContext::current().refuse("abort", kOfxStatErrBadHandle, "not a live instance");
        return 0;
    }
    return effect->services()->abortRequested() ? 1 : 0;
}

OfxStatus imageMemoryAlloc(OfxImageEffectHandle instanceHandle, size_t nBytes,
                           OfxImageMemoryHandle* memoryHandle) {
    const char* call = "imageMemoryAlloc";
    return guardSuiteCall(call, [&] {
        if (instanceHandle != nullptr && EffectObject::fromHandle(instanceHandle) == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not a live image effect");
        }
        if (memoryHandle == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the memory handle");
        }
        MemoryBlock& block = HostContext::current().memory().allocate(nBytes, true);
        *memoryHandle = reinterpret_cast<OfxImageMemoryHandle>(&block);
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryFree(OfxImageMemoryHandle memoryHandle) {
    const char* call = "imageMemoryFree";
    return guardSuiteCall(call, [&] {
        MemoryBlock* block = MemoryBlock::fromImageHandle(memoryHandle);
        if (block == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not live image memory");
        }
        block->pool().free(*block);
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryLock(OfxImageMemoryHandle memoryHandle, void** returnedPtr) {
    const char* call = "imageMemoryLock";
    return guardSuiteCall(call, [&] {
        MemoryBlock* block = MemoryBlock::fromImageHandle(memoryHandle);
        if (block == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not live image memory");
        }
        if (returnedPtr == nullptr) {
            return refuse(call, kOfxStatErrValue, "no place for the pointer");
        }
        block->lock();
        *returnedPtr = block->data();
        return kOfxStatOK;
    });
}

OfxStatus imageMemoryUnlock(OfxImageMemoryHandle memoryHandle) {
    const char* call = "imageMemoryUnlock";
    return guardSuiteCall(call, [&] {
        MemoryBlock* block = MemoryBlock::fromImageHandle(memoryHandle);
        if (block == nullptr) {
            return refuse(call, kOfxStatErrBadHandle, "not live image memory");
        }
        if (block->lockCount() == 0) {
            return refuse(call, kOfxStatErrValue, "image memory unlocked more often than locked");
        }
        block->unlock();
        return kOfxStatOK;
    });
}

} // namespace

const OfxImageEffectSuiteV1* imageEffectSuite() {
    static const OfxImageEffectSuiteV1 suite = {
        getPropertySet,     getParamSet,      clipDefine,       clipGetHandle,
        clipGetPropertySet, clipGetImage,     clipReleaseImage, clipGetRegionOfDefinition,
        abortRender,        imageMemoryAlloc, imageMemoryFree,  imageMemoryLock,
        imageMemoryUnlock};
    return &suite;
}

} // namespace ofxhost
