#include "ofxhost/EffectObject.h"
#include "ofxhost/HostContext.h"
#include "ofxhost/ParamSet.h"
#include "ofxhost/ParameterCalls.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

#include <optional>
#include <string>

namespace ofxhost {

OfxStatus refuseParameterCall(const char* call, OfxStatus status, std::string detail) {
    return HostContext::current().refuse(call, status, std::move(detail));
}

Param* valuedParam(const char* call, OfxParamHandle handle, OfxStatus& status) {
    Param* param = Param::fromHandle(handle);
    if (param == nullptr) {
        status = refuseParameterCall(call, kOfxStatErrBadHandle, "not a live parameter");
        return nullptr;
    }
    if (param->role() != ParamRole::Instance) {
        status = refuseParameterCall(call, kOfxStatErrBadHandle,
                                     "parameter '" + param->name() +
                                         "' is a descriptor and holds no value");
        return nullptr;
    }
    if (!holdsValue(param->type())) {
        status = refuseParameterCall(call, kOfxStatErrUnsupported,
                                     "parameter '" + param->name() + "' is a " +
                                         paramTypeLabel(param->type()) + " and holds no value");
        return nullptr;
    }
    return param;
}

InstanceServices& servicesOf(Param& param) {
    return *param.owner().effect().services();
}

namespace {

OfxStatus paramDefine(OfxParamSetHandle paramSet, const char* paramType, const char* name,
                      OfxPropertySetHandle* propertySet) {
    const char* call = "paramDefine";
    return guardSuiteCall(call, [&] {
        ParamSet* set = ParamSet::fromHandle(paramSet);
        if (set == nullptr) {
            return refuseParameterCall(call, kOfxStatErrBadHandle, "not a live parameter set");
        }
        if (set->role() != ParamRole::Descriptor) {
            return refuseParameterCall(call, kOfxStatErrBadHandle,
                                       "parameters are defined on descriptors, not on instances");
        }
        if (name == nullptr || paramType == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no parameter name or type");
        }
        std::optional<ParamType> type = paramTypeFromString(paramType);
        if (!type) {
            return refuseParameterCall(call, kOfxStatErrUnknown,
                                       std::string("unknown parameter type ") + paramType);
        }
        if (!isSupported(*type)) {
            return refuseParameterCall(call, kOfxStatErrUnsupported,
                                       std::string(paramType) + " is not supported by this host");
        }
        const HostOptions& options = HostContext::current().options();
        if (*type == ParamType::StrChoice && !options.stringChoices &&
            !options.acceptStringChoiceDefinitions) {
            return refuseParameterCall(call, kOfxStatErrMissingHostFeature,
                                       "this host has no string-valued choices");
        }
        if (const Refusal* refusal =
                HostContext::findRefusal(HostContext::current().options().refusedParams, name)) {
            return refuseParameterCall(call, refusal->status,
                                       std::string("parameter '") + name + "' refused by the host");
        }
        if (set->find(name) != nullptr) {
            return refuseParameterCall(call, kOfxStatErrExists,
                                       std::string("parameter '") + name + "' is already defined");
        }
        Param& param = set->define(*type, name);
        if (propertySet != nullptr) {
            *propertySet = param.properties().handle();
        }
        return kOfxStatOK;
    });
}

OfxStatus paramGetHandle(OfxParamSetHandle paramSet, const char* name, OfxParamHandle* paramHandle,
                         OfxPropertySetHandle* propertySet) {
    const char* call = "paramGetHandle";
    return guardSuiteCall(call, [&] {
        ParamSet* set = ParamSet::fromHandle(paramSet);
        if (set == nullptr) {
            return refuseParameterCall(call, kOfxStatErrBadHandle, "not a live parameter set");
        }
        if (set->role() != ParamRole::Instance) {
            return refuseParameterCall(
                call, kOfxStatErrBadHandle,
                "parameter handles are fetched from instances, not descriptors");
        }
        if (name == nullptr || paramHandle == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue,
                                       "no parameter name or no place for the handle");
        }
        if (const Refusal* refusal =
                HostContext::findRefusal(HostContext::current().options().refusedParams, name)) {
            return refuseParameterCall(call, refusal->status,
                                       std::string("parameter '") + name + "' refused by the host");
        }
        Param* param = set->find(name);
        if (param == nullptr) {
            return refuseParameterCall(call, kOfxStatErrUnknown,
                                       std::string("no parameter '") + name + "'");
        }
        *paramHandle = param->handle();
        if (propertySet != nullptr) {
            *propertySet = param->properties().handle();
        }
        return kOfxStatOK;
    });
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle paramSet, OfxPropertySetHandle* propHandle) {
    const char* call = "paramSetGetPropertySet";
    return guardSuiteCall(call, [&] {
        ParamSet* set = ParamSet::fromHandle(paramSet);
        if (set == nullptr) {
            return refuseParameterCall(call, kOfxStatErrBadHandle, "not a live parameter set");
        }
        if (propHandle == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no place for the handle");
        }
        // A parameter set's properties are its effect's.
        *propHandle = set->effect().properties().handle();
        return kOfxStatOK;
    });
}

OfxStatus paramGetPropertySet(OfxParamHandle paramHandle, OfxPropertySetHandle* propHandle) {
    const char* call = "paramGetPropertySet";
    return guardSuiteCall(call, [&] {
        Param* param = Param::fromHandle(paramHandle);
        if (param == nullptr) {
            return refuseParameterCall(call, kOfxStatErrBadHandle, "not a live parameter");
        }
        if (propHandle == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no place for the handle");
        }
        *propHandle = param->properties().handle();
        return kOfxStatOK;
    });
}

OfxStatus paramEditBegin(OfxParamSetHandle paramSet, const char*) {
    return guardSuiteCall("paramEditBegin", [&] {
        if (ParamSet::fromHandle(paramSet) == nullptr) {
            return refuseParameterCall("paramEditBegin", kOfxStatErrBadHandle,
                                       "not a live parameter set");
        }
        return kOfxStatOK;
    });
}

OfxStatus paramEditEnd(OfxParamSetHandle paramSet) {
    return guardSuiteCall("paramEditEnd", [&] {
        if (ParamSet::fromHandle(paramSet) == nullptr) {
            return refuseParameterCall("paramEditEnd", kOfxStatErrBadHandle,
                                       "not a live parameter set");
        }
        return kOfxStatOK;
    });
}

} // namespace

const OfxParameterSuiteV1* parameterSuite() {
    static const OfxParameterSuiteV1 suite = {
        paramDefine,      paramGetHandle,      paramSetGetPropertySet, paramGetPropertySet,
        paramGetValue,    paramGetValueAtTime, paramGetDerivative,     paramGetIntegral,
        paramSetValue,    paramSetValueAtTime, paramGetNumKeys,        paramGetKeyTime,
        paramGetKeyIndex, paramDeleteKey,      paramDeleteAllKeys,     paramCopy,
        paramEditBegin,   paramEditEnd};
    return &suite;
}

} // namespace ofxhost
