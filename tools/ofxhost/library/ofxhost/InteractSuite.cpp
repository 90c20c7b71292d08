#include "ofxhost/HostContext.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

namespace ofxhost {

namespace {

// The host draws no interacts, so no interact handle is ever valid; the suite is there for
// plug-ins that fetch it whenever a host offers overlays.
OfxStatus noInteract(const char* call) {
    return guardSuiteCall(call, [call] {
        return HostContext::current().refuse(call, kOfxStatErrBadHandle,
                                             "this host makes no interacts");
    });
}

OfxStatus interactSwapBuffers(OfxInteractHandle) {
    return noInteract("interactSwapBuffers");
}

OfxStatus interactRedraw(OfxInteractHandle) {
    return noInteract("interactRedraw");
}

OfxStatus interactGetPropertySet(OfxInteractHandle, OfxPropertySetHandle*) {
    return noInteract("interactGetPropertySet");
}

const OfxInteractSuiteV1 suite = {interactSwapBuffers, interactRedraw, interactGetPropertySet};

} // namespace

const OfxInteractSuiteV1* interactSuite() {
    return &suite;
}

} // namespace ofxhost
