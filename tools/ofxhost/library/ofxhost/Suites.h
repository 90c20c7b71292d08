#pragma once

#include <ofxImageEffect.h>
#include <ofxInteract.h>
#include <ofxMemory.h>
#include <ofxMessage.h>
#include <ofxMultiThread.h>
#include <ofxParam.h>
#include <ofxProgress.h>
#include <ofxProperty.h>
#include <ofxTimeLine.h>

namespace ofxhost {

// The suites this host serves; each lives as long as the process.
const OfxPropertySuiteV1* propertySuite();
const OfxParameterSuiteV1* parameterSuite();
const OfxImageEffectSuiteV1* imageEffectSuite();
const OfxMemorySuiteV1* memorySuite();
const OfxMultiThreadSuiteV1* multiThreadSuite();
const OfxMessageSuiteV2* messageSuite();
const OfxProgressSuiteV1* progressSuiteV1();
const OfxProgressSuiteV2* progressSuiteV2();
const OfxTimeLineSuiteV1* timeLineSuite();
const OfxInteractSuiteV1* interactSuite();

// The suite of that name and version, or NULL when the host has none such (the interact suite
// is there, but served only on request).
const void* findSuite(const char* name, int version);

} // namespace ofxhost
