#pragma once

#include "ofxhost/InstanceServices.h"
#include "ofxhost/Param.h"

#include <ofxParam.h>

#include <string>

namespace ofxhost {

// The parameter suite's members, split by what they work on; ParameterSuite.cpp assembles them.

// Records a refused parameter call and returns its status.
OfxStatus refuseParameterCall(const char* call, OfxStatus status, std::string detail);
// The parameter of a value or key call: a live handle of an instance's parameter that holds a
// value. NULL (with the refusal recorded in `status`) otherwise.
Param* valuedParam(const char* call, OfxParamHandle handle, OfxStatus& status);
InstanceServices& servicesOf(Param& param);

// Values (ParamValueCalls.cpp).
OfxStatus paramGetValue(OfxParamHandle paramHandle, ...);
OfxStatus paramGetValueAtTime(OfxParamHandle paramHandle, OfxTime time, ...);
OfxStatus paramGetDerivative(OfxParamHandle paramHandle, OfxTime time, ...);
OfxStatus paramGetIntegral(OfxParamHandle paramHandle, OfxTime time1, OfxTime time2, ...);
OfxStatus paramSetValue(OfxParamHandle paramHandle, ...);
OfxStatus paramSetValueAtTime(OfxParamHandle paramHandle, OfxTime time, ...);

// Keys and copies (ParamKeyCalls.cpp).
OfxStatus paramGetNumKeys(OfxParamHandle paramHandle, unsigned int* numberOfKeys);
OfxStatus paramGetKeyTime(OfxParamHandle paramHandle, unsigned int nthKey, OfxTime* time);
OfxStatus paramGetKeyIndex(OfxParamHandle paramHandle, OfxTime time, int direction, int* index);
OfxStatus paramDeleteKey(OfxParamHandle paramHandle, OfxTime time);
OfxStatus paramDeleteAllKeys(OfxParamHandle paramHandle);
OfxStatus paramCopy(OfxParamHandle paramTo, OfxParamHandle paramFrom, OfxTime dstOffset,
                    const OfxRangeD* frameRange);

} // namespace ofxhost
