#pragma once

// Every look setting of one frame, from the parameters to the GPU. The record is copied bitwise
// into kernel arguments, so it holds plain numbers and flags only, and this one definition is
// compiled by both the host compiler and nvcc so that both agree on every offset.

namespace VOR {

struct GlobalModuleSettings {
    bool cmsEnabled = false;
    // 0 until the global settings module writes a colour-space code (1 to 7).
    int cmsColorSpace = 0;
    bool rgcEnabled = true;
    float resolutionFactor = 1.0f;
    bool roiActive = false;
    float roiRatio = 1.0f;
    float roiZoom = 1.0f;
    float roiOffsetWidth = 0.0f;
    float roiOffsetHeight = 0.0f;
    bool roiShow = false;
};

struct FreqSepModuleSettings {
    bool enabled = true;
    float gain1_1 = 0.0f;
    float gain1_2 = 0.0f;
    float gain1_4 = 0.0f;
    float gain1_8 = 0.0f;
    float gain1_16 = 0.0f;
    float gain1_32 = 0.0f;
    float threshold = 1.0f;
    bool showZone = true;
    int showZoneInt = 0;
    // The blur-strength parameters never go below 0.01, so 0 marks a part that no module filled.
    float blur1_1 = 0.0f;
    float blur1_2 = 0.0f;
    float blur1_4 = 0.0f;
    float blur1_8 = 0.0f;
    float blur1_16 = 0.0f;
    float blur1_32 = 0.0f;
    bool toneSelectBool = false;
    float toneSelectVal = 0.0f;
    float toneSelectGamma = 1.0f;
    float lumaBlend = 0.5f;
};

// The member defaults stand for a module that was not built; spread and blend differ from the
// parameters' own defaults, which a new instance writes (DefaultLook.h).
struct HalationModuleSettings {
    bool enabled = false;
    float spatialStrength = 5.0f;
    float blend = 6.8f;
    float deltaSat = 0.68f;
    float deltaHue = 0.0f;
    float deltaBrightness = 0.68f;
    bool showSelection = false;
    float highlightSeparation = 0.5f;
};

struct DiffusionModuleSettings {
    bool enabled = false;
    float radius = 5.0f;
    float strength = 1.0f;
    float sigmaRatio = 2.0f;
    float weightRatio = 2.0f;
    float haloVsFlare = 0.0f;
    bool enhanceEnabled = false;
    float highlightSeparation = 0.0f;
    float saturationBoost = 1.0f;
    float colorTemp = 0.0f;
};

struct GrainModuleSettings {
    bool enabled = false;
    float renderTime = 0.0f;
    float layerBlur1 = 0.505f;
    float layerBlur2 = 0.688f;
    float layerBlur3 = 0.5f;
    float spatialGlobalOffset = 0.5f;
    float channelMix = 0.075f;
    float size = 1.22f;
    int seed = 0;
    float luma0 = 0.045f;
    float luma1 = 0.075f;
    float luma2 = 0.035f;
    float luma3 = 0.035f;
    float luma4 = 0.01f;
    float edgeBlend = 0.4f;
    float edgeBlur = 0.1f;
    float blend = 0.2f;
    float globalSat = 1.0f;
    float curatedBlend = 1.0f;
    float tetraHueR = 0.0f;
    float tetraHueG = 0.0f;
    float tetraHueB = 0.0f;
    float tetraHueC = 0.0f;
    float tetraHueM = 0.0f;
    float tetraHueY = 0.0f;
    float tetraSatR = 0.0f;
    float tetraSatG = 0.0f;
    float tetraSatB = 0.0f;
    float tetraSatC = 0.0f;
    float tetraSatM = 0.0f;
    float tetraSatY = 0.0f;
    float separationStrength = 1.4f;
    float separationPivot = 0.055f;
    bool visuEnabled = false;
    int visualizeOptions = 0;
    float visuSolid = 0.414f;
    int timeStep = 1;
    int timeOffset = 0;
};

// Natural alignment only: the same bytes must come out of the host and the device compilers.
struct MorvelaneModulesSettings {
    GlobalModuleSettings globalSettings;
    FreqSepModuleSettings freqSep;
    HalationModuleSettings halation;
    DiffusionModuleSettings diffusion;
    GrainModuleSettings grain;
    bool renderScaleBelowOne = false;
};

} // namespace VOR
