#include "ofxsHost.h"

#include "ofxGPURender.h"
#include "ofxInteract.h"
#include "ofxsException.h"
#include "ofxsPropertySet.h"
#include "ofxsSuites.h"

#include <mutex>
#include <stdexcept>

namespace OFX {
namespace Private {

OfxHost* gHost = nullptr;
const OfxPropertySuiteV1* gPropSuite = nullptr;
const OfxParameterSuiteV1* gParamSuite = nullptr;
const OfxImageEffectSuiteV1* gEffectSuite = nullptr;
const OfxMemorySuiteV1* gMemorySuite = nullptr;
const OfxMultiThreadSuiteV1* gThreadSuite = nullptr;
const OfxMessageSuiteV1* gMessageSuite = nullptr;
const OfxMessageSuiteV2* gMessageSuiteV2 = nullptr;
const OfxProgressSuiteV1* gProgressSuiteV1 = nullptr;
const OfxProgressSuiteV2* gProgressSuiteV2 = nullptr;
const OfxTimeLineSuiteV1* gTimeLineSuite = nullptr;
const OfxInteractSuiteV1* gInteractSuite = nullptr;

namespace {

std::mutex gLoadMutex;
int gLoadCount = 0;
ImageEffectHostDescription gHostDescription;

template <class SuiteType> const SuiteType& required(const SuiteType* suite, const char* name) {
    if (!suite) {
        throw Exception::HostInadequate(name);
    }
    return *suite;
}

template <class SuiteType> const SuiteType* suiteOf(const char* name, int version, bool optional) {
    return static_cast<const SuiteType*>(fetchSuite(name, version, optional));
}

bool isTrue(const PropertySet& host, const char* property) {
    return host.propGetString(property, false) == "true";
}

ImageEffectHostDescription describeHost(const PropertySet& host) {
    ImageEffectHostDescription d;
    d.hostName = host.propGetString(kOfxPropName);
    d.hostLabel = host.propGetString(kOfxPropLabel);
    if (host.propGetDimension(kOfxPropAPIVersion, false) >= 2) {
        d.APIVersionMajor = host.propGetInt(kOfxPropAPIVersion, 0);
        d.APIVersionMinor = host.propGetInt(kOfxPropAPIVersion, 1);
    }
    const int versionCount = host.propGetDimension(kOfxPropVersion, false);
    d.versionMajor = versionCount > 0 ? host.propGetInt(kOfxPropVersion, 0) : 0;
    d.versionMinor = versionCount > 1 ? host.propGetInt(kOfxPropVersion, 1) : 0;
    d.versionMicro = versionCount > 2 ? host.propGetInt(kOfxPropVersion, 2) : 0;
    d.versionLabel = host.propGetString(kOfxPropVersionLabel, false);
    d.hostIsBackground = host.propGetInt(kOfxImageEffectHostPropIsBackground) != 0;
    d.supportsOverlays = host.propGetInt(kOfxImageEffectPropSupportsOverlays) != 0;
    d.supportsMultiResolution = host.propGetInt(kOfxImageEffectPropSupportsMultiResolution) != 0;
    d.supportsTiles = host.propGetInt(kOfxImageEffectPropSupportsTiles) != 0;
    d.temporalClipAccess = host.propGetInt(kOfxImageEffectPropTemporalClipAccess) != 0;
    d.supportsMultipleClipDepths =
        host.propGetInt(kOfxImageEffectPropSupportsMultipleClipDepths) != 0;
    d.supportsMultipleClipPARs = host.propGetInt(kOfxImageEffectPropSupportsMultipleClipPARs) != 0;
    d.supportsSetableFrameRate = host.propGetInt(kOfxImageEffectPropSetableFrameRate) != 0;
    d.supportsSetableFielding = host.propGetInt(kOfxImageEffectPropSetableFielding) != 0;
    d.sequentialRender = host.propGetInt(kOfxImageEffectInstancePropSequentialRender, false);
    d.supportsStringAnimation = host.propGetInt(kOfxParamHostPropSupportsStringAnimation) != 0;
    d.supportsCustomInteract = host.propGetInt(kOfxParamHostPropSupportsCustomInteract) != 0;
    d.supportsChoiceAnimation = host.propGetInt(kOfxParamHostPropSupportsChoiceAnimation) != 0;
    d.supportsBooleanAnimation = host.propGetInt(kOfxParamHostPropSupportsBooleanAnimation) != 0;
    d.supportsCustomAnimation = host.propGetInt(kOfxParamHostPropSupportsCustomAnimation) != 0;
    d.supportsStrChoice = host.propGetInt(kOfxParamHostPropSupportsStrChoice, false) != 0;
    d.supportsStrChoiceAnimation =
        host.propGetInt(kOfxParamHostPropSupportsStrChoiceAnimation, false) != 0;
    d.supportsParametricAnimation =
        host.propGetInt(kOfxParamHostPropSupportsParametricAnimation, false) != 0;
    d.maxParameters = host.propGetInt(kOfxParamHostPropMaxParameters);
    d.maxPages = host.propGetInt(kOfxParamHostPropMaxPages);
    d.pageRowCount = host.propGetInt(kOfxParamHostPropPageRowColumnCount, 0);
    d.pageColumnCount = host.propGetInt(kOfxParamHostPropPageRowColumnCount, 1);
    d.supportsOpenCLRender = isTrue(host, kOfxImageEffectPropOpenCLRenderSupported);
    d.supportsCudaRender = isTrue(host, kOfxImageEffectPropCudaRenderSupported);
    d.supportsCudaStream = isTrue(host, kOfxImageEffectPropCudaStreamSupported);
    d.supportsMetalRender = isTrue(host, kOfxImageEffectPropMetalRenderSupported);
    d.supportsRenderQualityDraft =
        host.propGetInt(kOfxImageEffectPropRenderQualityDraft, false) != 0;
    d.nativeOrigin = host.propGetString(kOfxImageEffectHostPropNativeOrigin, false);

    const int componentCount = host.propGetDimension(kOfxImageEffectPropSupportedComponents);
    for (int i = 0; i < componentCount; ++i) {
        d.supportedComponents.push_back(mapPixelComponentStringToEnum(
            host.propGetString(kOfxImageEffectPropSupportedComponents, i)));
    }
    const int depthCount = host.propGetDimension(kOfxImageEffectPropSupportedPixelDepths);
    for (int i = 0; i < depthCount; ++i) {
        d.supportedPixelDepths.push_back(mapBitDepthStringToEnum(
            host.propGetString(kOfxImageEffectPropSupportedPixelDepths, i)));
    }
    // A context newer than this layer is skipped rather than refusing to load in that host.
    const int contextCount = host.propGetDimension(kOfxImageEffectPropSupportedContexts);
    for (int i = 0; i < contextCount; ++i) {
        try {
            d.supportedContexts.push_back(mapContextStringToEnum(
                host.propGetString(kOfxImageEffectPropSupportedContexts, i)));
        } catch (const std::invalid_argument&) {
        }
    }
    return d;
}

void clearSuites() {
    gPropSuite = nullptr;
    gParamSuite = nullptr;
    gEffectSuite = nullptr;
    gMemorySuite = nullptr;
    gThreadSuite = nullptr;
    gMessageSuite = nullptr;
    gMessageSuiteV2 = nullptr;
    gProgressSuiteV1 = nullptr;
    gProgressSuiteV2 = nullptr;
    gTimeLineSuite = nullptr;
    gInteractSuite = nullptr;
    gHostDescription = ImageEffectHostDescription();
}

void fetchSuitesAndDescribeHost() {
    gEffectSuite = suiteOf<OfxImageEffectSuiteV1>(kOfxImageEffectSuite, 1, false);
    gPropSuite = suiteOf<OfxPropertySuiteV1>(kOfxPropertySuite, 1, false);
    gParamSuite = suiteOf<OfxParameterSuiteV1>(kOfxParameterSuite, 1, false);
    gMemorySuite = suiteOf<OfxMemorySuiteV1>(kOfxMemorySuite, 1, false);
    gThreadSuite = suiteOf<OfxMultiThreadSuiteV1>(kOfxMultiThreadSuite, 1, false);
    gMessageSuite = suiteOf<OfxMessageSuiteV1>(kOfxMessageSuite, 1, false);
    gMessageSuiteV2 = suiteOf<OfxMessageSuiteV2>(kOfxMessageSuite, 2, true);
    gProgressSuiteV1 = suiteOf<OfxProgressSuiteV1>(kOfxProgressSuite, 1, true);
    gProgressSuiteV2 = suiteOf<OfxProgressSuiteV2>(kOfxProgressSuite, 2, true);
    gTimeLineSuite = suiteOf<OfxTimeLineSuiteV1>(kOfxTimeLineSuite, 1, true);

    ImageEffectHostDescription description = describeHost(PropertySet(gHost->host));
    description.supportsMessageSuiteV2 = gMessageSuiteV2 != nullptr;
    description.supportsProgressSuite = gProgressSuiteV1 || gProgressSuiteV2;
    description.supportsTimeLineSuite = gTimeLineSuite != nullptr;

    const bool needsInteracts = description.supportsOverlays || description.supportsCustomInteract;
    gInteractSuite = suiteOf<OfxInteractSuiteV1>(kOfxInteractSuite, 1, !needsInteracts);
    gHostDescription = description;
}

} // namespace

const OfxParameterSuiteV1& paramSuite() {
    return required(gParamSuite, kOfxParameterSuite);
}

const OfxImageEffectSuiteV1& effectSuite() {
    return required(gEffectSuite, kOfxImageEffectSuite);
}

void setHost(OfxHost* host) {
    gHost = host;
}

void loadHost() {
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (!gHost || !gHost->fetchSuite) {
        throw Exception::Suite(kOfxStatErrBadHandle);
    }
    if (gLoadCount == 0) {
        try {
            fetchSuitesAndDescribeHost();
        } catch (...) {
            clearSuites();
            throw;
        }
    }
    ++gLoadCount;
}

void unloadHost() {
    std::lock_guard<std::mutex> lock(gLoadMutex);
    if (gLoadCount > 0 && --gLoadCount == 0) {
        clearSuites();
    }
}

} // namespace Private

const ImageEffectHostDescription* getImageEffectHostDescription() {
    return Private::gPropSuite ? &Private::gHostDescription : nullptr;
}

const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional) {
    const OfxHost* host = Private::gHost;
    const void* suite =
        host && host->fetchSuite ? host->fetchSuite(host->host, suiteName, suiteVersion) : nullptr;
    if (!suite && !optional) {
        throw Exception::HostInadequate(suiteName);
    }
    return suite;
}

} // namespace OFX
