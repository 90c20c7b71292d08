#pragma once

// The host and its suites, shared by the support layer's sources. Set by the load action and
// cleared by the last unload.

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

namespace OFX {
namespace Private {

extern OfxHost* gHost;
extern const OfxPropertySuiteV1* gPropSuite;
extern const OfxParameterSuiteV1* gParamSuite;
extern const OfxImageEffectSuiteV1* gEffectSuite;
extern const OfxMemorySuiteV1* gMemorySuite;
extern const OfxMultiThreadSuiteV1* gThreadSuite;
extern const OfxMessageSuiteV1* gMessageSuite;
extern const OfxMessageSuiteV2* gMessageSuiteV2;
extern const OfxProgressSuiteV1* gProgressSuiteV1;
extern const OfxProgressSuiteV2* gProgressSuiteV2;
extern const OfxTimeLineSuiteV1* gTimeLineSuite;
extern const OfxInteractSuiteV1* gInteractSuite;

// The required suites; each raises Exception::HostInadequate while the plug-in is not loaded.
const OfxParameterSuiteV1& paramSuite();
const OfxImageEffectSuiteV1& effectSuite();

void setHost(OfxHost* host);
// Fetches the suites and reads the host description on the first load; raises what fails.
void loadHost();
void unloadHost();

} // namespace Private
} // namespace OFX
