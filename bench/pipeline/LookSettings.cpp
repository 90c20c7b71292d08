#include "LookSettings.h"

namespace {

// What the global settings and the four look modules write from their parameters' defaults;
// several differ from the record's own member defaults, which stand for "no module built".
VOR::MorvelaneModulesSettings newInstanceRecord() {
    VOR::MorvelaneModulesSettings settings;
    settings.globalSettings.cmsColorSpace = 1;

    VOR::DiffusionModuleSettings& diffusion = settings.diffusion;
    diffusion.radius = 5.0f;
    diffusion.strength = 1.0f;
    diffusion.haloVsFlare = 0.5f;
    diffusion.sigmaRatio = 2.0f;
    diffusion.weightRatio = 2.0f;
    diffusion.highlightSeparation = 2.5f;

    VOR::FreqSepModuleSettings& freqSep = settings.freqSep;
    freqSep.threshold = 4.0f;
    freqSep.showZone = false;
    freqSep.showZoneInt = 1;
    freqSep.blur1_1 = 0.165f;
    freqSep.blur1_2 = 0.9f;
    freqSep.blur1_4 = 2.0f;
    freqSep.blur1_8 = 4.0f;
    freqSep.blur1_16 = 10.0f;
    freqSep.blur1_32 = 17.0f;
    freqSep.toneSelectBool = true;
    freqSep.toneSelectVal = 20.0f;
    freqSep.toneSelectGamma = 2.4f;
    freqSep.lumaBlend = 0.5f;

    VOR::HalationModuleSettings& halation = settings.halation;
    halation.spatialStrength = 2.0f;
    halation.blend = 1.0f;

    VOR::GrainModuleSettings& grain = settings.grain;
    grain.channelMix = 0.0f;
    grain.size = 1.2f;
    grain.luma0 = grain.luma1 = grain.luma2 = grain.luma3 = grain.luma4 = 0.05f;
    grain.blend = 0.05f;
    grain.tetraHueR = 0.578f;
    grain.tetraHueG = 0.248f;
    grain.tetraHueB = 0.009f;
    grain.tetraHueC = 0.119f;
    grain.tetraHueM = 0.743f;
    grain.tetraHueY = -0.009f;
    grain.tetraSatR = 0.55f;
    grain.tetraSatG = 0.808f;
    grain.tetraSatB = 1.0f;
    grain.tetraSatC = 0.863f;
    grain.tetraSatM = 0.44f;
    grain.tetraSatY = 0.881f;
    grain.separationStrength = 1.2f;
    return settings;
}

} // namespace

VOR::MorvelaneModulesSettings defaultLook(const LookStages& switchedOn) {
    VOR::MorvelaneModulesSettings settings = newInstanceRecord();
    settings.diffusion.enabled = switchedOn.diffusion;
    settings.freqSep.enabled = switchedOn.freqSep;
    settings.halation.enabled = switchedOn.halation;
    settings.grain.enabled = switchedOn.grain;
    return settings;
}
