#include "FakeHost.h"

#include "ofxGPURender.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxProperty.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

namespace fakehost {

namespace {

FakeHost* gCurrent = nullptr;

// ---- property sets ----

template <class T>
OfxStatus setOne(OfxPropertySetHandle handle, const char* name, int index, T value) {
    PropertyStore* store = PropertyStore::from(handle);
    if (!store || !name) {
        return kOfxStatErrBadHandle;
    }
    const auto refused = store->_refusals.find(name);
    if (refused != store->_refusals.end()) {
        return refused->second;
    }
    const Value typed = Value(value);
    auto found = store->_props.find(name);
    if (found == store->_props.end()) {
        found = store->_props.emplace(name, PropertyStore::Property{typed.index(), {}}).first;
    }
    PropertyStore::Property& prop = found->second;
    if (prop.type != typed.index()) {
        return kOfxStatErrUnknown;
    }
    if (index < 0 || static_cast<std::size_t>(index) > prop.values.size()) {
        return kOfxStatErrBadIndex;
    }
    if (static_cast<std::size_t>(index) == prop.values.size()) {
        prop.values.push_back(typed);
    } else {
        prop.values[static_cast<std::size_t>(index)] = typed;
    }
    return kOfxStatOK;
}

template <class T>
OfxStatus setMany(OfxPropertySetHandle handle, const char* name, int count, const T* values) {
    PropertyStore* store = PropertyStore::from(handle);
    if (!store || !name || count < 0) {
        return kOfxStatErrBadHandle;
    }
    if (store->_refusals.count(name)) {
        return store->_refusals[name];
    }
    std::vector<Value> all;
    for (int i = 0; i < count; ++i) {
        all.emplace_back(values[i]);
    }
    store->set(name, all);
    return kOfxStatOK;
}

template <class T>
OfxStatus getOne(OfxPropertySetHandle handle, const char* name, int index, T* value) {
    PropertyStore* store = PropertyStore::from(handle);
    if (!store || !name || !value) {
        return kOfxStatErrBadHandle;
    }
    if (store->_refusals.count(name)) {
        return store->_refusals[name];
    }
    const auto found = store->_props.find(name);
    if (found == store->_props.end() || found->second.type != Value(T()).index()) {
        return kOfxStatErrUnknown;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= found->second.values.size()) {
        return kOfxStatErrBadIndex;
    }
    *value = std::get<T>(found->second.values[static_cast<std::size_t>(index)]);
    return kOfxStatOK;
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char* n, int i, void* v) {
    return setOne(h, n, i, v);
}
OfxStatus propSetString(OfxPropertySetHandle h, const char* n, int i, const char* v) {
    return v ? setOne(h, n, i, std::string(v)) : kOfxStatErrValue;
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char* n, int i, double v) {
    return setOne(h, n, i, v);
}
OfxStatus propSetInt(OfxPropertySetHandle h, const char* n, int i, int v) {
    return setOne(h, n, i, v);
}
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char* n, int c, void* const* v) {
    return setMany(h, n, c, v);
}
OfxStatus propSetStringN(OfxPropertySetHandle h, const char* n, int c, const char* const* v) {
    std::vector<std::string> texts(v, v + c);
    return setMany(h, n, c, texts.data());
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char* n, int c, const double* v) {
    return setMany(h, n, c, v);
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char* n, int c, const int* v) {
    return setMany(h, n, c, v);
}
OfxStatus propGetPointer(OfxPropertySetHandle h, const char* n, int i, void** v) {
    return getOne(h, n, i, v);
}
OfxStatus propGetString(OfxPropertySetHandle h, const char* n, int i, char** v) {
    PropertyStore* store = PropertyStore::from(h);
    std::string text;
    const OfxStatus status = getOne(h, n, i, &text);
    if (status == kOfxStatOK) {
        // The host keeps the storage: point into the stored value itself.
        *v = const_cast<char*>(std::get<std::string>(store->_props[n].values[i]).c_str());
    }
    return status;
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char* n, int i, double* v) {
    return getOne(h, n, i, v);
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char* n, int i, int* v) {
    return getOne(h, n, i, v);
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char* n, int c, void** v) {
    for (int i = 0; i < c; ++i) {
        if (OfxStatus s = getOne(h, n, i, &v[i])) {
            return s;
        }
    }
    return kOfxStatOK;
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char* n, int c, char** v) {
    for (int i = 0; i < c; ++i) {
        if (OfxStatus s = propGetString(h, n, i, &v[i])) {
            return s;
        }
    }
    return kOfxStatOK;
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char* n, int c, double* v) {
    for (int i = 0; i < c; ++i) {
        if (OfxStatus s = getOne(h, n, i, &v[i])) {
            return s;
        }
    }
    return kOfxStatOK;
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char* n, int c, int* v) {
    for (int i = 0; i < c; ++i) {
        if (OfxStatus s = getOne(h, n, i, &v[i])) {
            return s;
        }
    }
    return kOfxStatOK;
}
OfxStatus propReset(OfxPropertySetHandle h, const char* n) {
    PropertyStore* store = PropertyStore::from(h);
    if (store->_refusals.count(n)) {
        return store->_refusals[n];
    }
    const auto found = store->_props.find(n);
    if (found == store->_props.end()) {
        return kOfxStatErrUnknown;
    }
    found->second.values.clear();
    return kOfxStatOK;
}
OfxStatus propGetDimension(OfxPropertySetHandle h, const char* n, int* count) {
    PropertyStore* store = PropertyStore::from(h);
    if (!store) {
        return kOfxStatErrBadHandle;
    }
    if (store->_refusals.count(n)) {
        return store->_refusals[n];
    }
    if (!store->has(n)) {
        return kOfxStatErrUnknown;
    }
    *count = store->dimension(n);
    return kOfxStatOK;
}

const OfxPropertySuiteV1 kPropertySuite = {
    propSetPointer, propSetString,  propSetDouble,    propSetInt,     propSetPointerN,
    propSetStringN, propSetDoubleN, propSetIntN,      propGetPointer, propGetString,
    propGetDouble,  propGetInt,     propGetPointerN,  propGetStringN, propGetDoubleN,
    propGetIntN,    propReset,      propGetDimension,
};

// ---- parameters ----

Param* paramOf(OfxParamHandle handle) {
    return reinterpret_cast<Param*>(handle);
}

void declareParamProperties(PropertyStore& props, const std::string& type,
                            const std::string& name) {
    props.set(kOfxPropType, std::string(kOfxTypeParameter));
    props.set(kOfxPropName, name);
    props.set(kOfxParamPropType, type);
    props.set(kOfxPropLabel, name);
    props.set(kOfxParamPropHint, std::string());
    props.set(kOfxParamPropScriptName, name);
    props.set(kOfxParamPropParent, std::string());
    props.set(kOfxParamPropSecret, 0);
    props.set(kOfxParamPropEnabled, 1);
    props.set(kOfxParamPropEvaluateOnChange, 1);
    props.set(kOfxParamPropIsAnimating, 0);
    props.set(kOfxParamPropIsAutoKeying, 0);
    if (type == kOfxParamTypeDouble) {
        props.set(kOfxParamPropDefault, 0.0);
    } else if (type == kOfxParamTypeString || type == kOfxParamTypeStrChoice) {
        props.set(kOfxParamPropDefault, std::string());
    } else if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
               type == kOfxParamTypeChoice) {
        props.set(kOfxParamPropDefault, 0);
    }
    if (type == kOfxParamTypeChoice || type == kOfxParamTypeStrChoice) {
        props.declare(kOfxParamPropChoiceOption, std::string());
        props.declare(kOfxParamPropChoiceEnum, std::string());
        props.declare(kOfxParamPropChoiceOrder, 0);
    }
}

OfxStatus paramDefine(OfxParamSetHandle set, const char* type, const char* name,
                      OfxPropertySetHandle* props) {
    ParamSet* params = reinterpret_cast<ParamSet*>(set);
    if (params->defineStatus != kOfxStatOK) {
        return params->defineStatus;
    }
    if (params->params.count(name)) {
        return kOfxStatErrExists;
    }
    auto param = std::make_unique<Param>();
    param->type = type;
    declareParamProperties(param->props, type, name);
    if (props) {
        *props = param->props.handle();
    }
    params->params.emplace(name, std::move(param));
    return kOfxStatOK;
}

OfxStatus paramGetHandle(OfxParamSetHandle set, const char* name, OfxParamHandle* param,
                         OfxPropertySetHandle* props) {
    ParamSet* params = reinterpret_cast<ParamSet*>(set);
    const auto found = params->params.find(name);
    if (found == params->params.end()) {
        return kOfxStatErrUnknown;
    }
    *param = reinterpret_cast<OfxParamHandle>(found->second.get());
    if (props) {
        *props = found->second->props.handle();
    }
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle set, OfxPropertySetHandle* props) {
    *props = reinterpret_cast<ParamSet*>(set)->props.handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle* props) {
    *props = paramOf(param)->props.handle();
    return kOfxStatOK;
}

OfxStatus readValue(Param* param, va_list args) {
    const std::string& type = param->type;
    if (type == kOfxParamTypeDouble) {
        *va_arg(args, double*) = std::get<double>(param->value);
    } else if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
               type == kOfxParamTypeChoice) {
        *va_arg(args, int*) = std::get<int>(param->value);
    } else if (type == kOfxParamTypeString || type == kOfxParamTypeStrChoice) {
        *va_arg(args, const char**) = std::get<std::string>(param->value).c_str();
    } else {
        return kOfxStatErrUnsupported;
    }
    return kOfxStatOK;
}

OfxStatus writeValue(Param* param, va_list args) {
    const std::string& type = param->type;
    if (type == kOfxParamTypeDouble) {
        param->value = va_arg(args, double);
    } else if (type == kOfxParamTypeInteger || type == kOfxParamTypeBoolean ||
               type == kOfxParamTypeChoice) {
        param->value = va_arg(args, int);
    } else if (type == kOfxParamTypeString || type == kOfxParamTypeStrChoice) {
        param->value = std::string(va_arg(args, const char*));
    } else {
        return kOfxStatErrUnsupported;
    }
    ++param->setValueCalls;
    return kOfxStatOK;
}

OfxStatus paramGetValue(OfxParamHandle param, ...) {
    va_list args;
    va_start(args, param);
    const OfxStatus status = readValue(paramOf(param), args);
    va_end(args);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus status = readValue(paramOf(param), args);
    va_end(args);
    return status;
}

OfxStatus paramSetValue(OfxParamHandle param, ...) {
    va_list args;
    va_start(args, param);
    const OfxStatus status = writeValue(paramOf(param), args);
    va_end(args);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle param, OfxTime time, ...) {
    va_list args;
    va_start(args, time);
    const OfxStatus status = writeValue(paramOf(param), args);
    va_end(args);
    return status;
}

OfxStatus unsupportedDerivative(OfxParamHandle, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedIntegral(OfxParamHandle, OfxTime, OfxTime, ...) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedNumKeys(OfxParamHandle, unsigned int*) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedKeyTime(OfxParamHandle, unsigned int, OfxTime*) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedKeyIndex(OfxParamHandle, OfxTime, int, int*) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedDeleteKey(OfxParamHandle, OfxTime) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedDeleteAllKeys(OfxParamHandle) {
    return kOfxStatErrUnsupported;
}
OfxStatus unsupportedCopy(OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD*) {
    return kOfxStatErrUnsupported;
}
OfxStatus editBegin(OfxParamSetHandle, const char*) {
    return kOfxStatOK;
}
OfxStatus editEnd(OfxParamSetHandle) {
    return kOfxStatOK;
}

const OfxParameterSuiteV1 kParameterSuite = {
    paramDefine,
    paramGetHandle,
    paramSetGetPropertySet,
    paramGetPropertySet,
    paramGetValue,
    paramGetValueAtTime,
    unsupportedDerivative,
    unsupportedIntegral,
    paramSetValue,
    paramSetValueAtTime,
    unsupportedNumKeys,
    unsupportedKeyTime,
    unsupportedKeyIndex,
    unsupportedDeleteKey,
    unsupportedDeleteAllKeys,
    unsupportedCopy,
    editBegin,
    editEnd,
};

// ---- image effects, clips and images ----

Effect* effectOf(OfxImageEffectHandle handle) {
    return reinterpret_cast<Effect*>(handle);
}
Clip* clipOf(OfxImageClipHandle handle) {
    return reinterpret_cast<Clip*>(handle);
}

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle* props) {
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    *props = effectOf(effect)->props.handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle* params) {
    if (!effect) {
        return kOfxStatErrBadHandle;
    }
    *params = effectOf(effect)->params.handle();
    return kOfxStatOK;
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char* name, OfxPropertySetHandle* props) {
    Effect* e = effectOf(effect);
    if (e->clipDefineStatus != kOfxStatOK) {
        return e->clipDefineStatus;
    }
    auto clip = std::make_unique<Clip>();
    clip->props.set(kOfxPropType, std::string(kOfxTypeClip));
    clip->props.set(kOfxPropName, std::string(name));
    clip->props.declare(kOfxImageEffectPropSupportedComponents, std::string());
    *props = clip->props.handle();
    e->clips[name] = std::move(clip);
    return kOfxStatOK;
}

OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char* name, OfxImageClipHandle* clip,
                        OfxPropertySetHandle* props) {
    Effect* e = effectOf(effect);
    const auto found = e->clips.find(name);
    if (found == e->clips.end()) {
        return kOfxStatErrUnknown;
    }
    *clip = found->second->handle();
    if (props) {
        *props = found->second->props.handle();
    }
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle* props) {
    *props = clipOf(clip)->props.handle();
    return kOfxStatOK;
}

OfxStatus clipGetImage(OfxImageClipHandle handle, OfxTime, const OfxRectD*,
                       OfxPropertySetHandle* imageHandle) {
    Clip* clip = clipOf(handle);
    if (!clip->hasImage) {
        return kOfxStatFailed;
    }
    auto image = std::make_unique<PropertyStore>();
    const int w = clip->width;
    const int h = clip->height;
    image->set(kOfxPropType, std::string(kOfxTypeImage));
    image->set(kOfxImagePropData, static_cast<void*>(clip->pixels.data()));
    image->set(kOfxImagePropBounds, {0, 0, w, h});
    image->set(kOfxImagePropRegionOfDefinition, {0, 0, w, h});
    image->set(kOfxImagePropRowBytes, w * 16);
    image->set(kOfxImageEffectPropPixelDepth, std::string(kOfxBitDepthFloat));
    image->set(kOfxImageEffectPropComponents, std::string(kOfxImageComponentRGBA));
    image->set(kOfxImageEffectPropPreMultiplication, std::string(kOfxImagePreMultiplied));
    image->set(kOfxImagePropPixelAspectRatio, 1.0);
    image->set(kOfxImagePropField, std::string(kOfxImageFieldNone));
    image->set(kOfxImagePropUniqueIdentifier, std::string("image"));
    image->set(kOfxImageEffectPropRenderScale, {1.0, 1.0});
    for (const std::string& omitted : clip->omittedImageProperties) {
        image->_props.erase(omitted);
    }
    for (const auto& entry : clip->imageOverrides) {
        image->set(entry.first, entry.second);
    }
    *imageHandle = image.release()->handle();
    ++FakeHost::current().liveImages;
    return kOfxStatOK;
}

OfxStatus clipReleaseImage(OfxPropertySetHandle image) {
    delete PropertyStore::from(image);
    --FakeHost::current().liveImages;
    ++FakeHost::current().releasedImages;
    return kOfxStatOK;
}

OfxStatus clipGetRegionOfDefinition(OfxImageClipHandle handle, OfxTime, OfxRectD* bounds) {
    Clip* clip = clipOf(handle);
    *bounds = {0, 0, static_cast<double>(clip->width), static_cast<double>(clip->height)};
    return kOfxStatOK;
}

int abortRender(OfxImageEffectHandle) {
    return 0;
}
OfxStatus memoryAllocUnsupported(OfxImageEffectHandle, size_t, OfxImageMemoryHandle*) {
    return kOfxStatErrUnsupported;
}
OfxStatus memoryHandleUnsupported(OfxImageMemoryHandle) {
    return kOfxStatErrUnsupported;
}
OfxStatus memoryLockUnsupported(OfxImageMemoryHandle, void**) {
    return kOfxStatErrUnsupported;
}

const OfxImageEffectSuiteV1 kImageEffectSuite = {
    getPropertySet,
    getParamSet,
    clipDefine,
    clipGetHandle,
    clipGetPropertySet,
    clipGetImage,
    clipReleaseImage,
    clipGetRegionOfDefinition,
    abortRender,
    memoryAllocUnsupported,
    memoryHandleUnsupported,
    memoryLockUnsupported,
    memoryHandleUnsupported,
};

// ---- memory, threads, messages, interacts ----

OfxStatus memoryAlloc(void*, size_t nBytes, void** data) {
    *data = std::malloc(nBytes);
    return *data ? kOfxStatOK : kOfxStatErrMemory;
}
OfxStatus memoryFree(void* data) {
    std::free(data);
    return kOfxStatOK;
}
const OfxMemorySuiteV1 kMemorySuite = {memoryAlloc, memoryFree};

thread_local unsigned int tThreadIndex = 0;
thread_local bool tSpawned = false;

OfxStatus multiThread(OfxThreadFunctionV1* func, unsigned int nThreads, void* arg) {
    std::vector<std::thread> threads;
    for (unsigned int i = 0; i < nThreads; ++i) {
        threads.emplace_back([=] {
            tThreadIndex = i;
            tSpawned = true;
            func(i, nThreads, arg);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    return kOfxStatOK;
}
OfxStatus numCPUs(unsigned int* count) {
    *count = FakeHost::current().cpuCount;
    return kOfxStatOK;
}
OfxStatus threadIndex(unsigned int* index) {
    *index = tThreadIndex;
    return kOfxStatOK;
}
int isSpawnedThread() {
    return tSpawned ? 1 : 0;
}
OfxStatus mutexCreate(OfxMutexHandle*, int) {
    return kOfxStatErrUnsupported;
}
OfxStatus mutexUnsupported(const OfxMutexHandle) {
    return kOfxStatErrUnsupported;
}
const OfxMultiThreadSuiteV1 kMultiThreadSuite = {
    multiThread,      numCPUs,          threadIndex,      isSpawnedThread,  mutexCreate,
    mutexUnsupported, mutexUnsupported, mutexUnsupported, mutexUnsupported,
};

OfxStatus message(void*, const char*, const char*, const char*, ...) {
    return kOfxStatOK;
}
OfxStatus clearMessage(void*) {
    return kOfxStatOK;
}
const OfxMessageSuiteV2 kMessageSuite = {message, message, clearMessage};

OfxStatus interactUnsupported(OfxInteractHandle) {
    return kOfxStatErrUnsupported;
}
OfxStatus interactProps(OfxInteractHandle, OfxPropertySetHandle*) {
    return kOfxStatErrUnsupported;
}
const OfxInteractSuiteV1 kInteractSuite = {interactUnsupported, interactUnsupported, interactProps};

void describeHost(PropertyStore& p) {
    p.set(kOfxPropType, std::string(kOfxTypeImageEffectHost));
    p.set(kOfxPropName, std::string("test.fakehost"));
    p.set(kOfxPropLabel, std::string("Fake Host"));
    p.set(kOfxPropAPIVersion, {1, 5});
    p.set(kOfxImageEffectHostPropIsBackground, 1);
    p.set(kOfxImageEffectPropSupportsOverlays, 0);
    p.set(kOfxImageEffectPropSupportsMultiResolution, 1);
    p.set(kOfxImageEffectPropSupportsTiles, 1);
    p.set(kOfxImageEffectPropTemporalClipAccess, 1);
    p.set(kOfxImageEffectPropSupportedComponents,
          {std::string(kOfxImageComponentRGBA), std::string(kOfxImageComponentAlpha)});
    p.set(kOfxImageEffectPropSupportedContexts,
          {std::string(kOfxImageEffectContextFilter), std::string(kOfxImageEffectContextGeneral)});
    p.set(kOfxImageEffectPropSupportedPixelDepths, std::string(kOfxBitDepthFloat));
    p.set(kOfxImageEffectPropSupportsMultipleClipDepths, 0);
    p.set(kOfxImageEffectPropSupportsMultipleClipPARs, 0);
    p.set(kOfxImageEffectPropSetableFrameRate, 0);
    p.set(kOfxImageEffectPropSetableFielding, 0);
    p.set(kOfxParamHostPropSupportsStringAnimation, 0);
    p.set(kOfxParamHostPropSupportsCustomInteract, 0);
    p.set(kOfxParamHostPropSupportsChoiceAnimation, 0);
    p.set(kOfxParamHostPropSupportsBooleanAnimation, 0);
    p.set(kOfxParamHostPropSupportsCustomAnimation, 0);
    p.set(kOfxParamHostPropSupportsStrChoice, 1);
    p.set(kOfxParamHostPropMaxParameters, -1);
    p.set(kOfxParamHostPropMaxPages, 0);
    p.set(kOfxParamHostPropPageRowColumnCount, {0, 0});
    p.set(kOfxImageEffectPropCudaRenderSupported, std::string("true"));
    p.set(kOfxImageEffectPropCudaStreamSupported, std::string("true"));
}

} // namespace

void PropertyStore::declare(const std::string& name, const Value& typeOf) {
    _props[name] = Property{typeOf.index(), {}};
}

void PropertyStore::set(const std::string& name, std::vector<Value> values) {
    const std::size_t type = values.empty() ? std::variant_npos : values.front().index();
    const auto found = _props.find(name);
    _props[name] = Property{values.empty() && found != _props.end() ? found->second.type : type,
                            std::move(values)};
}

int PropertyStore::dimension(const std::string& name) const {
    return static_cast<int>(_props.at(name).values.size());
}

const Value& PropertyStore::at(const std::string& name, int index) const {
    return _props.at(name).values.at(static_cast<std::size_t>(index));
}

int PropertyStore::getInt(const std::string& name, int index) const {
    return std::get<int>(at(name, index));
}

double PropertyStore::getDouble(const std::string& name, int index) const {
    return std::get<double>(at(name, index));
}

std::string PropertyStore::getString(const std::string& name, int index) const {
    return std::get<std::string>(at(name, index));
}

void* PropertyStore::getPointer(const std::string& name, int index) const {
    return std::get<void*>(at(name, index));
}

FakeHost::FakeHost() {
    if (gCurrent) {
        throw std::logic_error("one FakeHost at a time");
    }
    gCurrent = this;
    describeHost(_hostProps);
    _host.host = _hostProps.handle();
    _host.fetchSuite = &FakeHost::fetchSuite;
}

FakeHost::~FakeHost() {
    gCurrent = nullptr;
}

FakeHost& FakeHost::current() {
    return *gCurrent;
}

const void* FakeHost::fetchSuite(OfxPropertySetHandle, const char* name, int version) {
    const FakeHost& host = current();
    if (host.withheldSuites.count(name)) {
        return nullptr;
    }
    const std::string suite = name;
    if (suite == kOfxPropertySuite && version == 1) {
        return &kPropertySuite;
    }
    if (suite == kOfxParameterSuite && version == 1) {
        return &kParameterSuite;
    }
    if (suite == kOfxImageEffectSuite && version == 1) {
        return &kImageEffectSuite;
    }
    if (suite == kOfxMemorySuite && version == 1) {
        return &kMemorySuite;
    }
    if (suite == kOfxMultiThreadSuite && version == 1) {
        return &kMultiThreadSuite;
    }
    if (suite == kOfxMessageSuite && (version == 1 || version == 2)) {
        return &kMessageSuite;
    }
    if (suite == kOfxInteractSuite && version == 1 && host.serveInteractSuite) {
        return &kInteractSuite;
    }
    return nullptr;
}

std::unique_ptr<Effect> FakeHost::makeDescriptor() {
    auto effect = std::make_unique<Effect>();
    effect->props.set(kOfxPropType, std::string(kOfxTypeImageEffect));
    effect->props.declare(kOfxImageEffectPropSupportedContexts, std::string());
    effect->props.declare(kOfxImageEffectPropSupportedPixelDepths, std::string());
    effect->props.set(kOfxPluginPropFilePath, std::string("/bundles/Test.ofx.bundle"));
    return effect;
}

std::unique_ptr<Effect> FakeHost::makeInstance(const Effect& described,
                                               const std::string& context) {
    auto effect = std::make_unique<Effect>();
    effect->props.set(kOfxPropType, std::string(kOfxTypeImageEffectInstance));
    effect->props.set(kOfxImageEffectPropContext, context);
    effect->props.set(kOfxPropInstanceData, static_cast<void*>(nullptr));
    effect->props.set(kOfxPropIsInteractive, 0);
    for (const auto& entry : described.params.params) {
        auto param = std::make_unique<Param>(*entry.second);
        param->props.set(kOfxPropType, std::string(kOfxTypeParameterInstance));
        if (param->props.has(kOfxParamPropDefault)) {
            param->value = param->props.at(kOfxParamPropDefault);
        }
        effect->params.params.emplace(entry.first, std::move(param));
    }
    for (const char* name : {kOfxImageEffectSimpleSourceClipName, kOfxImageEffectOutputClipName}) {
        auto clip = std::make_unique<Clip>();
        clip->props.set(kOfxPropType, std::string(kOfxTypeClip));
        clip->props.set(kOfxPropName, std::string(name));
        clip->props.set(kOfxImageClipPropConnected, 1);
        clip->props.set(kOfxImageEffectPropPixelDepth, std::string(kOfxBitDepthFloat));
        clip->props.set(kOfxImageEffectPropComponents, std::string(kOfxImageComponentRGBA));
        clip->props.set(kOfxImageEffectPropPreMultiplication, std::string(kOfxImagePreMultiplied));
        clip->pixels.resize(static_cast<std::size_t>(clip->width * clip->height * 4));
        for (std::size_t i = 0; i < clip->pixels.size(); ++i) {
            clip->pixels[i] = static_cast<float>(i);
        }
        effect->clips[name] = std::move(clip);
    }
    return effect;
}

OfxStatus callAction(const OfxPlugin& plugin, const char* action, const void* handle,
                     PropertyStore* inArgs, PropertyStore* outArgs) {
    return plugin.mainEntry(action, handle, inArgs ? inArgs->handle() : nullptr,
                            outArgs ? outArgs->handle() : nullptr);
}

} // namespace fakehost
