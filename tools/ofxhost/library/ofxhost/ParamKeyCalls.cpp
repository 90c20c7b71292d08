#include "ofxhost/ParameterCalls.h"
#include "ofxhost/SuiteGuard.h"

#include <optional>
#include <string>

namespace ofxhost {

OfxStatus paramGetNumKeys(OfxParamHandle paramHandle, unsigned int* numberOfKeys) {
    const char* call = "paramGetNumKeys";
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, paramHandle, status);
        if (param == nullptr) {
            return status;
        }
        if (numberOfKeys == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no place for the count");
        }
        *numberOfKeys = static_cast<unsigned int>(param->curve().keyCount());
        return kOfxStatOK;
    });
}

OfxStatus paramGetKeyTime(OfxParamHandle paramHandle, unsigned int nthKey, OfxTime* time) {
    const char* call = "paramGetKeyTime";
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, paramHandle, status);
        if (param == nullptr) {
            return status;
        }
        if (time == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no place for the time");
        }
        if (nthKey >= param->curve().keyCount()) {
            return refuseParameterCall(call, kOfxStatErrBadIndex,
                                       "parameter '" + param->name() + "' has " +
                                           std::to_string(param->curve().keyCount()) +
                                           " keys, key " + std::to_string(nthKey) + " asked");
        }
        *time = param->curve().keyTime(nthKey);
        return kOfxStatOK;
    });
}

OfxStatus paramGetKeyIndex(OfxParamHandle paramHandle, OfxTime time, int direction, int* index) {
    const char* call = "paramGetKeyIndex";
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, paramHandle, status);
        if (param == nullptr) {
            return status;
        }
        if (index == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no place for the index");
        }
        std::optional<std::size_t> found = param->curve().keyIndex(time, direction);
        if (!found) {
            // No key there is an answer, not a mistake.
            return kOfxStatFailed;
        }
        *index = static_cast<int>(*found);
        return kOfxStatOK;
    });
}

OfxStatus paramDeleteKey(OfxParamHandle paramHandle, OfxTime time) {
    const char* call = "paramDeleteKey";
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, paramHandle, status);
        if (param == nullptr) {
            return status;
        }
        if (!param->deleteKey(time)) {
            return refuseParameterCall(call, kOfxStatErrBadIndex,
                                       "parameter '" + param->name() + "' has no key at " +
                                           std::to_string(time));
        }
        servicesOf(*param).paramSetByPlugin(*param, time);
        return kOfxStatOK;
    });
}

OfxStatus paramDeleteAllKeys(OfxParamHandle paramHandle) {
    const char* call = "paramDeleteAllKeys";
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, paramHandle, status);
        if (param == nullptr) {
            return status;
        }
        InstanceServices& services = servicesOf(*param);
        bool hadKeys = !param->curve().empty();
        param->deleteAllKeys(services.currentTime());
        if (hadKeys) {
            services.paramSetByPlugin(*param, services.currentTime());
        }
        return kOfxStatOK;
    });
}

OfxStatus paramCopy(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset,
                    const OfxRangeD* frameRange) {
    const char* call = "paramCopy";
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* target = valuedParam(call, paramTo, status);
        if (target == nullptr) {
            return status;
        }
        Param* source = valuedParam(call, paramFrom, status);
        if (source == nullptr) {
            return status;
        }
        if (source->type() != target->type()) {
            return refuseParameterCall(call, kOfxStatErrValue,
                                       "parameter '" + source->name() + "' and parameter '" +
                                           target->name() + "' differ in type");
        }
        target->copyFrom(*source, dstOffset, frameRange);
        InstanceServices& services = servicesOf(*target);
        services.paramSetByPlugin(*target, services.currentTime());
        return kOfxStatOK;
    });
}

} // namespace ofxhost
