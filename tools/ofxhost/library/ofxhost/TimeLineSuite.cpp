#include "ofxhost/EffectObject.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/InstanceServices.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

namespace ofxhost {

namespace {

InstanceServices* instanceServices(const char* call, void* instance, OfxStatus& status) {
    EffectObject* effect = EffectObject::fromHandle(instance);
    if (effect == nullptr || effect->services() == nullptr) {
        status = HostContext::current().refuse(call, kOfxStatErrBadHandle, "not a live instance");
        return nullptr;
    }
    return effect->services();
}

OfxStatus getTime(void* instance, double* time) {
    return guardSuiteCall("getTime", [&] {
        OfxStatus status = kOfxStatOK;
        InstanceServices* services = instanceServices("getTime", instance, status);
        if (services == nullptr) {
            return status;
        }
        if (time == nullptr) {
            return HostContext::current().refuse("getTime", kOfxStatErrValue,
                                                 "no place for the time");
        }
        *time = services->currentTime();
        return kOfxStatOK;
    });
}

OfxStatus gotoTime(void* instance, double time) {
    return guardSuiteCall("gotoTime", [&] {
        OfxStatus status = kOfxStatOK;
        InstanceServices* services = instanceServices("gotoTime", instance, status);
        if (services == nullptr) {
            return status;
        }
        services->gotoTime(time);
        return kOfxStatOK;
    });
}

OfxStatus getTimeBounds(void* instance, double* firstTime, double* lastTime) {
    return guardSuiteCall("getTimeBounds", [&] {
        OfxStatus status = kOfxStatOK;
        InstanceServices* services = instanceServices("getTimeBounds", instance, status);
        if (services == nullptr) {
            return status;
        }
        if (firstTime == nullptr || lastTime == nullptr) {
            return HostContext::current().refuse("getTimeBounds", kOfxStatErrValue,
                                                 "no place for the bounds");
        }
        services->timeBounds(*firstTime, *lastTime);
        return kOfxStatOK;
    });
}

} // namespace

const OfxTimeLineSuiteV1* timeLineSuite() {
    static const OfxTimeLineSuiteV1 suite = {getTime, gotoTime, getTimeBounds};
    return &suite;
}

} // namespace ofxhost
