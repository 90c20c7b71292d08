#include "ofxhost/EffectObject.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

#include <string>

namespace ofxhost {

namespace {

OfxStatus recordProgress(const char* call, void* effectInstance, ProgressRecord record) {
    return guardSuiteCall(call, [&] {
        HostContext& context = HostContext::current();
        EffectObject* effect = EffectObject::fromHandle(effectInstance);
        if (effect == nullptr || effect->services() == nullptr) {
            return context.refuse(call, kOfxStatErrBadHandle, "not a live instance");
        }
        context.journal().recordProgress(std::move(record));
        if (std::string(call) == "progressUpdate" && context.options().cancelProgress) {
            return kOfxStatReplyNo;
        }
        return kOfxStatOK;
    });
}

OfxStatus progressStartV1(void* effectInstance, const char* label) {
    return recordProgress("progressStart", effectInstance,
                          ProgressRecord{"start", label != nullptr ? label : "", 0.0});
}

OfxStatus progressStartV2(void* effectInstance, const char* message, const char*) {
    return recordProgress("progressStart", effectInstance,
                          ProgressRecord{"start", message != nullptr ? message : "", 0.0});
}

OfxStatus progressUpdate(void* effectInstance, double progress) {
    return recordProgress("progressUpdate", effectInstance, ProgressRecord{"update", "", progress});
}

OfxStatus progressEnd(void* effectInstance) {
    return recordProgress("progressEnd", effectInstance, ProgressRecord{"end", "", 1.0});
}

} // namespace

const OfxProgressSuiteV1* progressSuiteV1() {
    static const OfxProgressSuiteV1 suite = {progressStartV1, progressUpdate, progressEnd};
    return &suite;
}

const OfxProgressSuiteV2* progressSuiteV2() {
    static const OfxProgressSuiteV2 suite = {progressStartV2, progressUpdate, progressEnd};
    return &suite;
}

} // namespace ofxhost
