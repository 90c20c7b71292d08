#pragma once

// The base of the support layer: the C API, enumerations, exceptions, property sets, the log.

#include "ofxCore.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxsEnums.h"
#include "ofxsException.h"
#include "ofxsLog.h"
#include "ofxsPropertySet.h"
