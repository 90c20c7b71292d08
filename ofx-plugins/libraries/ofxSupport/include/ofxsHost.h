#pragma once

// What the host said about itself when the plug-in was loaded.

#include "ofxsEnums.h"

#include <string>
#include <vector>

namespace OFX {

struct ImageEffectHostDescription {
    std::string hostName;
    std::string hostLabel;
    int APIVersionMajor = 1;
    int APIVersionMinor = 0;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionMicro = 0;
    std::string versionLabel;
    bool hostIsBackground = false;
    bool supportsOverlays = false;
    bool supportsMultiResolution = false;
    bool supportsTiles = false;
    bool temporalClipAccess = false;
    bool supportsMultipleClipDepths = false;
    bool supportsMultipleClipPARs = false;
    bool supportsSetableFrameRate = false;
    bool supportsSetableFielding = false;
    int sequentialRender = 0;
    bool supportsStringAnimation = false;
    bool supportsCustomInteract = false;
    bool supportsChoiceAnimation = false;
    bool supportsStrChoice = false;
    bool supportsStrChoiceAnimation = false;
    bool supportsBooleanAnimation = false;
    bool supportsCustomAnimation = false;
    bool supportsParametricAnimation = false;
    int maxParameters = -1;
    int maxPages = 0;
    int pageRowCount = 0;
    int pageColumnCount = 0;
    bool supportsOpenCLRender = false;
    bool supportsCudaRender = false;
    bool supportsCudaStream = false;
    bool supportsMetalRender = false;
    bool supportsRenderQualityDraft = false;
    std::string nativeOrigin;
    std::vector<PixelComponentEnum> supportedComponents;
    std::vector<ContextEnum> supportedContexts;
    std::vector<BitDepthEnum> supportedPixelDepths;
    bool supportsMessageSuiteV2 = false;
    bool supportsProgressSuite = false;
    bool supportsTimeLineSuite = false;
};

// Valid between the load and unload actions; NULL outside them.
const ImageEffectHostDescription* getImageEffectHostDescription();

// A suite of the host, or NULL when the host does not offer it. A missing suite that is not
// optional raises Exception::HostInadequate naming it.
const void* fetchSuite(const char* suiteName, int suiteVersion, bool optional = false);

} // namespace OFX
