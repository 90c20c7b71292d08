// The layout of the C ABI records is fixed by the OpenFX standard: a host built elsewhere reads
// these structs by offset, so any drift here breaks loading in a real host.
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

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

// This function has C linkage; HeadersCompileAsC calls it and expects a positive answer.
extern "C" int ofxHeadersCompileAsC(void);

namespace {

// All suite offsets below are measured in units of this size.
constexpr std::size_t kPointer = sizeof(void*);

// Offset of the n-th member of a suite made only of function pointers.
constexpr std::size_t slot(std::size_t n) {
    // For example, slot(18) is 144 bytes, the size of 18 function pointers on a 64-bit target.
    return n * kPointer;
}

// The sizes below are written out for 8-byte pointers, so a 32-bit build stops here with a clear
// message rather than at a puzzling size mismatch later.
static_assert(sizeof(void*) == 8, "the offsets below are those of 64-bit targets");

// Integer ranges hold two 4-byte members with max at 4, and double ranges hold two 8-byte members
// with max at 8; neither has padding.
static_assert(sizeof(OfxRangeI) == 8 && offsetof(OfxRangeI, max) == 4);
static_assert(sizeof(OfxRangeD) == 16 && offsetof(OfxRangeD, max) == 8);
static_assert(sizeof(OfxPointI) == 8 && offsetof(OfxPointI, y) == 4);
static_assert(sizeof(OfxPointD) == 16 && offsetof(OfxPointD, y) == 8);
// Four 4-byte coordinates sit back to back at 0, 4, 8 and 12, which totals 16.
static_assert(sizeof(OfxRectI) == 16);
static_assert(offsetof(OfxRectI, x1) == 0 && offsetof(OfxRectI, y1) == 4 &&
              offsetof(OfxRectI, x2) == 8 && offsetof(OfxRectI, y2) == 12);
// Four 8-byte coordinates at 0, 8, 16 and 24 give 32 bytes, with no padding between them.
static_assert(sizeof(OfxRectD) == 32);
static_assert(offsetof(OfxRectD, x1) == 0 && offsetof(OfxRectD, y1) == 8 &&
              offsetof(OfxRectD, x2) == 16 && offsetof(OfxRectD, y2) == 24);
// length follows an 8-byte first member, and the record is 16 bytes in all.
static_assert(sizeof(OfxBytes) == 16 && offsetof(OfxBytes, length) == 8);

// Two pointer-sized members: the host property handle at 0 and fetchSuite at 8.
static_assert(sizeof(OfxHost) == 16);
static_assert(offsetof(OfxHost, host) == 0 && offsetof(OfxHost, fetchSuite) == 8);

// The offsets fix each member's span: apiVersion runs from 8 to 16, the two version numbers share
// 24 to 32 at 4 bytes each, and setHost and mainEntry end the 48 bytes.
static_assert(sizeof(OfxPlugin) == 48);
static_assert(offsetof(OfxPlugin, pluginApi) == 0);
static_assert(offsetof(OfxPlugin, apiVersion) == 8);
static_assert(offsetof(OfxPlugin, pluginIdentifier) == 16);
static_assert(offsetof(OfxPlugin, pluginVersionMajor) == 24);
static_assert(offsetof(OfxPlugin, pluginVersionMinor) == 28);
static_assert(offsetof(OfxPlugin, setHost) == 32);
static_assert(offsetof(OfxPlugin, mainEntry) == 40);

// Checking every offset, not just the size, also pins the order. Swapping two function pointers of
// the same size keeps sizeof but sends a host's call to the wrong function.
static_assert(sizeof(OfxPropertySuiteV1) == slot(18));
static_assert(offsetof(OfxPropertySuiteV1, propSetPointer) == slot(0));
static_assert(offsetof(OfxPropertySuiteV1, propSetString) == slot(1));
static_assert(offsetof(OfxPropertySuiteV1, propSetDouble) == slot(2));
static_assert(offsetof(OfxPropertySuiteV1, propSetInt) == slot(3));
static_assert(offsetof(OfxPropertySuiteV1, propSetPointerN) == slot(4));
static_assert(offsetof(OfxPropertySuiteV1, propSetStringN) == slot(5));
static_assert(offsetof(OfxPropertySuiteV1, propSetDoubleN) == slot(6));
static_assert(offsetof(OfxPropertySuiteV1, propSetIntN) == slot(7));
static_assert(offsetof(OfxPropertySuiteV1, propGetPointer) == slot(8));
static_assert(offsetof(OfxPropertySuiteV1, propGetString) == slot(9));
static_assert(offsetof(OfxPropertySuiteV1, propGetDouble) == slot(10));
static_assert(offsetof(OfxPropertySuiteV1, propGetInt) == slot(11));
static_assert(offsetof(OfxPropertySuiteV1, propGetPointerN) == slot(12));
static_assert(offsetof(OfxPropertySuiteV1, propGetStringN) == slot(13));
static_assert(offsetof(OfxPropertySuiteV1, propGetDoubleN) == slot(14));
static_assert(offsetof(OfxPropertySuiteV1, propGetIntN) == slot(15));
static_assert(offsetof(OfxPropertySuiteV1, propReset) == slot(16));
static_assert(offsetof(OfxPropertySuiteV1, propGetDimension) == slot(17));

// The parameter suite also has exactly 18 slots, with the edit begin and end pair last.
static_assert(sizeof(OfxParameterSuiteV1) == slot(18));
static_assert(offsetof(OfxParameterSuiteV1, paramDefine) == slot(0));
static_assert(offsetof(OfxParameterSuiteV1, paramGetHandle) == slot(1));
static_assert(offsetof(OfxParameterSuiteV1, paramSetGetPropertySet) == slot(2));
static_assert(offsetof(OfxParameterSuiteV1, paramGetPropertySet) == slot(3));
static_assert(offsetof(OfxParameterSuiteV1, paramGetValue) == slot(4));
static_assert(offsetof(OfxParameterSuiteV1, paramGetValueAtTime) == slot(5));
static_assert(offsetof(OfxParameterSuiteV1, paramGetDerivative) == slot(6));
static_assert(offsetof(OfxParameterSuiteV1, paramGetIntegral) == slot(7));
static_assert(offsetof(OfxParameterSuiteV1, paramSetValue) == slot(8));
static_assert(offsetof(OfxParameterSuiteV1, paramSetValueAtTime) == slot(9));
static_assert(offsetof(OfxParameterSuiteV1, paramGetNumKeys) == slot(10));
static_assert(offsetof(OfxParameterSuiteV1, paramGetKeyTime) == slot(11));
static_assert(offsetof(OfxParameterSuiteV1, paramGetKeyIndex) == slot(12));
static_assert(offsetof(OfxParameterSuiteV1, paramDeleteKey) == slot(13));
static_assert(offsetof(OfxParameterSuiteV1, paramDeleteAllKeys) == slot(14));
static_assert(offsetof(OfxParameterSuiteV1, paramCopy) == slot(15));
static_assert(offsetof(OfxParameterSuiteV1, paramEditBegin) == slot(16));
static_assert(offsetof(OfxParameterSuiteV1, paramEditEnd) == slot(17));

// Thirteen slots, ending with the four image-memory functions at 9 to 12.
static_assert(sizeof(OfxImageEffectSuiteV1) == slot(13));
static_assert(offsetof(OfxImageEffectSuiteV1, getPropertySet) == slot(0));
static_assert(offsetof(OfxImageEffectSuiteV1, getParamSet) == slot(1));
static_assert(offsetof(OfxImageEffectSuiteV1, clipDefine) == slot(2));
static_assert(offsetof(OfxImageEffectSuiteV1, clipGetHandle) == slot(3));
static_assert(offsetof(OfxImageEffectSuiteV1, clipGetPropertySet) == slot(4));
static_assert(offsetof(OfxImageEffectSuiteV1, clipGetImage) == slot(5));
static_assert(offsetof(OfxImageEffectSuiteV1, clipReleaseImage) == slot(6));
static_assert(offsetof(OfxImageEffectSuiteV1, clipGetRegionOfDefinition) == slot(7));
static_assert(offsetof(OfxImageEffectSuiteV1, abort) == slot(8));
static_assert(offsetof(OfxImageEffectSuiteV1, imageMemoryAlloc) == slot(9));
static_assert(offsetof(OfxImageEffectSuiteV1, imageMemoryFree) == slot(10));
static_assert(offsetof(OfxImageEffectSuiteV1, imageMemoryLock) == slot(11));
static_assert(offsetof(OfxImageEffectSuiteV1, imageMemoryUnlock) == slot(12));

// Two slots: alloc at 0, free at 1.
static_assert(sizeof(OfxMemorySuiteV1) == slot(2));
static_assert(offsetof(OfxMemorySuiteV1, memoryAlloc) == slot(0));
static_assert(offsetof(OfxMemorySuiteV1, memoryFree) == slot(1));

// Nine slots: the four thread queries come first, then the five mutex functions from slot 4.
static_assert(sizeof(OfxMultiThreadSuiteV1) == slot(9));
static_assert(offsetof(OfxMultiThreadSuiteV1, multiThread) == slot(0));
static_assert(offsetof(OfxMultiThreadSuiteV1, multiThreadNumCPUs) == slot(1));
static_assert(offsetof(OfxMultiThreadSuiteV1, multiThreadIndex) == slot(2));
static_assert(offsetof(OfxMultiThreadSuiteV1, multiThreadIsSpawnedThread) == slot(3));
static_assert(offsetof(OfxMultiThreadSuiteV1, mutexCreate) == slot(4));
static_assert(offsetof(OfxMultiThreadSuiteV1, mutexDestroy) == slot(5));
static_assert(offsetof(OfxMultiThreadSuiteV1, mutexLock) == slot(6));
static_assert(offsetof(OfxMultiThreadSuiteV1, mutexUnLock) == slot(7));
static_assert(offsetof(OfxMultiThreadSuiteV1, mutexTryLock) == slot(8));

// Version 2 keeps message at version 1's offset and appends its two persistent-message calls. A
// caller that uses only message therefore works with either table.
static_assert(sizeof(OfxMessageSuiteV1) == slot(1));
static_assert(sizeof(OfxMessageSuiteV2) == slot(3));
static_assert(offsetof(OfxMessageSuiteV2, message) == offsetof(OfxMessageSuiteV1, message));
static_assert(offsetof(OfxMessageSuiteV2, setPersistentMessage) == slot(1));
static_assert(offsetof(OfxMessageSuiteV2, clearPersistentMessage) == slot(2));

// Both progress versions have the same three slots in the same order, so only their sizes and
// positions are asserted.
static_assert(sizeof(OfxProgressSuiteV1) == slot(3) && sizeof(OfxProgressSuiteV2) == slot(3));
static_assert(offsetof(OfxProgressSuiteV1, progressStart) == slot(0));
static_assert(offsetof(OfxProgressSuiteV1, progressUpdate) == slot(1));
static_assert(offsetof(OfxProgressSuiteV1, progressEnd) == slot(2));
static_assert(offsetof(OfxProgressSuiteV2, progressStart) == slot(0));
static_assert(offsetof(OfxProgressSuiteV2, progressUpdate) == slot(1));
static_assert(offsetof(OfxProgressSuiteV2, progressEnd) == slot(2));

// Three slots: get time, go to time, get time bounds.
static_assert(sizeof(OfxTimeLineSuiteV1) == slot(3));
static_assert(offsetof(OfxTimeLineSuiteV1, getTime) == slot(0));
static_assert(offsetof(OfxTimeLineSuiteV1, gotoTime) == slot(1));
static_assert(offsetof(OfxTimeLineSuiteV1, getTimeBounds) == slot(2));

// Three slots: swap buffers, redraw, get property set.
static_assert(sizeof(OfxInteractSuiteV1) == slot(3));
static_assert(offsetof(OfxInteractSuiteV1, interactSwapBuffers) == slot(0));
static_assert(offsetof(OfxInteractSuiteV1, interactRedraw) == slot(1));
static_assert(offsetof(OfxInteractSuiteV1, interactGetPropertySet) == slot(2));

// Status values are part of the ABI as much as the layouts are.
static_assert(kOfxStatOK == 0 && kOfxStatFailed == 1 && kOfxStatErrFatal == 2);
// The core statuses run without gaps from 0 to 14, while the image-format status starts a separate
// range at 1000.
static_assert(kOfxStatErrUnknown == 3 && kOfxStatErrMissingHostFeature == 4);
static_assert(kOfxStatErrUnsupported == 5 && kOfxStatErrExists == 6 && kOfxStatErrFormat == 7);
static_assert(kOfxStatErrMemory == 8 && kOfxStatErrBadHandle == 9 && kOfxStatErrBadIndex == 10);
static_assert(kOfxStatErrValue == 11 && kOfxStatReplyYes == 12 && kOfxStatReplyNo == 13);
static_assert(kOfxStatReplyDefault == 14 && kOfxStatErrImageFormat == 1000);
// The GPU statuses follow at 1001 and 1002, and the GL names below are aliases of those same
// values.
static_assert(kOfxStatGPUOutOfMemory == 1001 && kOfxStatGPURenderFailed == 1002);
static_assert(kOfxStatGLOutOfMemory == kOfxStatGPUOutOfMemory);
static_assert(kOfxStatGLRenderFailed == kOfxStatGPURenderFailed);
// The image effect API version is fixed at 1.
static_assert(kOfxImageEffectPluginApiVersion == 1);

// Pairs a header constant with the exact text it must have.
struct NamedValue {
    const char* constant;
    const char* expected;
};

// The constants whose text differs from their identifier are the easy ones to get wrong.
TEST(OpenFxAbi, IrregularConstantTexts) {
    // Several entries keep a leading "k" in their text, and others drop or rename words from their
    // identifier. The two clip names are short plain words.
    const NamedValue cases[] = {
        {kOfxImageEffectPluginApi, "OfxImageEffectPluginAPI"},
        {kOfxImageEffectPropSupportsMultipleClipDepths, "OfxImageEffectPropMultipleClipDepths"},
        {kOfxImageEffectPropProjectPixelAspectRatio, "OfxImageEffectPropPixelAspectRatio"},
        {kOfxImagePreMultiplied, "OfxImageAlphaPremultiplied"},
        {kOfxImageUnPreMultiplied, "OfxImageAlphaUnPremultiplied"},
        {kOfxImageFieldNone, "OfxFieldNone"},
        {kOfxImageFieldDoubled, "OfxFieldDoubled"},
        {kOfxParamPropCustomInterpCallbackV1, "OfxParamPropCustomCallbackV1"},
        {kOfxHostNativeOriginBottomLeft, "kOfxImageEffectHostPropNativeOriginBottomLeft"},
        {kOfxParamPropUseHostOverlayHandle, "kOfxParamPropUseHostOverlayHandle"},
        {kOfxActionOpenGLContextDetached, "kOfxActionOpenGLContextDetached"},
        {kOfxOpenGLRenderSuite, "OfxImageEffectOpenGLRenderSuite"},
        {kOfxImageEffectOutputClipName, "Output"},
        {kOfxImageEffectSimpleSourceClipName, "Source"},
        {kOfxParamTypeStrChoice, "OfxParamTypeStrChoice"},
        {kOfxImageEffectPropCudaStream, "OfxImageEffectPropCudaStream"},
    };
    for (const NamedValue& c : cases) {
        // EXPECT_STREQ compares the characters, so two equal strings stored at different addresses
        // still pass.
        EXPECT_STREQ(c.constant, c.expected);
    }
}

TEST(OpenFxAbi, HeadersCompileAsC) {
    // Calls the C-compiled function, so the test binary only links if the headers built as C.
    EXPECT_GT(ofxHeadersCompileAsC(), 0);
}

} // namespace
