/* The API headers are C headers: hosts written in C include them too. */
#include "ofxColour.h"
#include "ofxCore.h"
#include "ofxGPURender.h"
#include "ofxImageEffect.h"
#include "ofxInteract.h"
#include "ofxMemory.h"
#include "ofxMessage.h"
#include "ofxMultiThread.h"
#include "ofxParam.h"
#include "ofxProgress.h"
#include "ofxProperty.h"
#include "ofxTimeLine.h"

int ofxHeadersCompileAsC(void) {
    return (int)(sizeof(OfxPlugin) + sizeof(OfxHost) + sizeof(OfxImageEffectSuiteV1));
}
