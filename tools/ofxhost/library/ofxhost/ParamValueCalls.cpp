#include "ofxhost/ParameterCalls.h"
#include "ofxhost/SuiteGuard.h"

#include <cstdarg>
#include <string>

namespace ofxhost {

namespace {

// Writes a value through the getter's pointers: one per component, or one text pointer.
OfxStatus writeOut(const char* call, const Param& param, const StoredValue& value,
                   va_list arguments) {
    if (holdsText(param.type())) {
        const char** text = va_arg(arguments, const char**);
        if (text == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue, "no place for the value given");
        }
        *text = param.text().c_str();
        return kOfxStatOK;
    }
    for (double component : value.numbers) {
        if (isIntegral(param.type())) {
            int* target = va_arg(arguments, int*);
            if (target == nullptr) {
                return refuseParameterCall(call, kOfxStatErrValue, "no place for the value given");
            }
            *target = static_cast<int>(component);
        } else {
            double* target = va_arg(arguments, double*);
            if (target == nullptr) {
                return refuseParameterCall(call, kOfxStatErrValue, "no place for the value given");
            }
            *target = component;
        }
    }
    return kOfxStatOK;
}

// Reads a setter's values: ints or doubles per component (as promoted), or one text pointer.
OfxStatus readIn(const char* call, const Param& param, va_list arguments, StoredValue& value) {
    if (holdsText(param.type())) {
        const char* text = va_arg(arguments, const char*);
        if (text == nullptr) {
            return refuseParameterCall(call, kOfxStatErrValue,
                                       "no text given for parameter '" + param.name() + "'");
        }
        value.text = text;
        return kOfxStatOK;
    }
    for (int component = 0; component < componentCount(param.type()); ++component) {
        if (isIntegral(param.type())) {
            value.numbers.push_back(va_arg(arguments, int));
        } else {
            value.numbers.push_back(va_arg(arguments, double));
        }
    }
    if (param.type() == ParamType::Boolean && value.numbers.front() != 0.0 &&
        value.numbers.front() != 1.0) {
        return refuseParameterCall(call, kOfxStatErrValue,
                                   "parameter '" + param.name() + "' is a boolean, " +
                                       std::to_string(static_cast<int>(value.numbers.front())) +
                                       " given");
    }
    return kOfxStatOK;
}

OfxStatus getValueAt(const char* call, OfxParamHandle handle, const double* time,
                     va_list arguments) {
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, handle, status);
        if (param == nullptr) {
            return status;
        }
        double at = time != nullptr ? *time : servicesOf(*param).currentTime();
        return writeOut(call, *param, param->valueAt(at), arguments);
    });
}

OfxStatus setValueAt(const char* call, OfxParamHandle handle, const double* time,
                     va_list arguments) {
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, handle, status);
        if (param == nullptr) {
            return status;
        }
        StoredValue value;
        status = readIn(call, *param, arguments, value);
        if (status != kOfxStatOK) {
            return status;
        }
        InstanceServices& services = servicesOf(*param);
        double at = time != nullptr ? *time : services.currentTime();
        if (time != nullptr) {
            param->setValueAtTime(value, at);
        } else {
            param->setValue(value, at);
        }
        services.paramSetByPlugin(*param, at);
        return kOfxStatOK;
    });
}

// Derivative and integral of double-valued parameters, written through double pointers.
OfxStatus getCalculus(const char* call, OfxParamHandle paramHandle, double from, double to,
                      bool integral, va_list arguments) {
    return guardSuiteCall(call, [&] {
        OfxStatus status = kOfxStatOK;
        Param* param = valuedParam(call, paramHandle, status);
        if (param == nullptr) {
            return status;
        }
        if (!isDoubleValued(param->type())) {
            return refuseParameterCall(call, kOfxStatErrUnsupported,
                                       "parameter '" + param->name() + "' is not double-valued");
        }
        StoredValue result;
        if (param->curve().empty()) {
            result.numbers = param->valueAt(from).numbers;
            for (double& component : result.numbers) {
                component = integral ? component * (to - from) : 0.0;
            }
        } else {
            result.numbers =
                integral ? param->curve().integral(from, to) : param->curve().derivativeAt(from);
        }
        return writeOut(call, *param, result, arguments);
    });
}

} // namespace

OfxStatus paramGetValue(OfxParamHandle paramHandle, ...) {
    va_list arguments;
    va_start(arguments, paramHandle);
    OfxStatus status = getValueAt("paramGetValue", paramHandle, nullptr, arguments);
    va_end(arguments);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle paramHandle, OfxTime time, ...) {
    va_list arguments;
    va_start(arguments, time);
    OfxStatus status = getValueAt("paramGetValueAtTime", paramHandle, &time, arguments);
    va_end(arguments);
    return status;
}

OfxStatus paramGetDerivative(OfxParamHandle paramHandle, OfxTime time, ...) {
    va_list arguments;
    va_start(arguments, time);
    OfxStatus status = getCalculus("paramGetDerivative", paramHandle, time, time, false, arguments);
    va_end(arguments);
    return status;
}

OfxStatus paramGetIntegral(OfxParamHandle paramHandle, OfxTime time1, OfxTime time2, ...) {
    va_list arguments;
    va_start(arguments, time2);
    OfxStatus status = getCalculus("paramGetIntegral", paramHandle, time1, time2, true, arguments);
    va_end(arguments);
    return status;
}

OfxStatus paramSetValue(OfxParamHandle paramHandle, ...) {
    va_list arguments;
    va_start(arguments, paramHandle);
    OfxStatus status = setValueAt("paramSetValue", paramHandle, nullptr, arguments);
    va_end(arguments);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle paramHandle, OfxTime time, ...) {
    va_list arguments;
    va_start(arguments, time);
    OfxStatus status = setValueAt("paramSetValueAtTime", paramHandle, &time, arguments);
    va_end(arguments);
    return status;
}

} // namespace ofxhost
