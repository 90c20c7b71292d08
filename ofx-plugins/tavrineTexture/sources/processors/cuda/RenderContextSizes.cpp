/*
 * Derives a render context's image sizes, blur sigmas and resampling scales from the settings
 * record, in float, each scaled by the resolution factor except the grain layer softness.
 * grainImageReads combines grainImageSize with a resampler scale to give, per axis, the part of a
 * grain image the frame reads.
 */
#include "RenderContextSizes.h"

#include <cmath>
#include <limits>

namespace VOR {

namespace {

// Truncated toward zero; a size too large for an int stays at the largest int, which the image
// allocation then refuses.
int truncatedSize(float size) {
    constexpr float kLargest = static_cast<float>(std::numeric_limits<int>::max());
    // A NaN fails the comparison and also yields the largest int.
    return size < kLargest ? static_cast<int>(size) : std::numeric_limits<int>::max();
}

// A margin of two lines beyond the last tap, which the fast division on the device may place a
// fraction of a line further than this host division.
constexpr float kReadMargin = 5.0f;

GrainReadAxis grainReadAxis(int frameSize, int grainSize, float scale) {
    // Below 1 one line is kept per frame pixel, so the extent is the frame size.
    if (scale < 1.0f) {
        return {grainSize, frameSize, scale};
    }
    // Example: frame 1920 at scale 2 reads 960 + 5 = 965 lines, below a grain size of 1920. A NaN
    // scale makes reach NaN, which keeps the whole grain size.
    const float reach = static_cast<float>(frameSize) / scale + kReadMargin;
    return {grainSize, reach < static_cast<float>(grainSize) ? static_cast<int>(reach) : grainSize,
            scale};
}

} // namespace

ImageSize grainImageSize(int width, int height, const VOR::GrainModuleSettings& grain, float res) {
    const float scale = grain.size * res;
    // Example: width 1920 at P 0.5 gives a grain width of 3840.
    if (scale > 0.0f && scale < 1.0f) {
        return {truncatedSize(static_cast<float>(width) / scale),
                truncatedSize(static_cast<float>(height) / scale)};
    }
    return {width, height};
}

float diffusionFilterSigma(const VOR::DiffusionModuleSettings& diffusion, int level, float res) {
    // Level 0 skips pow, so its sigma is exactly radius x res.
    if (level == 0) {
        return diffusion.radius * res;
    }
    return diffusion.radius * std::pow(diffusion.sigmaRatio, static_cast<float>(level)) * res;
}

float freqSepFilterSigma(const VOR::FreqSepModuleSettings& freqSep, int split, float res) {
    // Indexed from the coarsest split 0 to the finest 5.
    const float strengths[] = {freqSep.blur1_32, freqSep.blur1_16, freqSep.blur1_8,
                               freqSep.blur1_4,  freqSep.blur1_2,  freqSep.blur1_1};
    return freqSep.threshold * res * strengths[split];
}

float halationFilterSigma(const VOR::HalationModuleSettings& halation, float res) {
    return halation.spatialStrength * res;
}

float grainLayerFilterSigma(const VOR::GrainModuleSettings& grain, int layer) {
    const float softness[] = {grain.layerBlur1, grain.layerBlur2, grain.layerBlur3};
    // The layer is 1-based, hence the index layer - 1.
    return softness[layer - 1] * grain.spatialGlobalOffset;
}

float edgeFilterSigma(const VOR::GrainModuleSettings& grain, float res) {
    return grain.edgeBlur * res;
}

float grainResampler1Scale(const VOR::GrainModuleSettings& grain, float res) {
    return grain.size * res;
}

float grainResampler2Scale(const VOR::GrainModuleSettings& grain, float res) {
    return grain.size * res * grain.separationStrength;
}

GrainImageReads grainImageReads(int width, int height,
                                const VOR::MorvelaneModulesSettings& settings, int image) {
    const float res = settings.globalSettings.resolutionFactor;
    const ImageSize grain = grainImageSize(width, height, settings.grain, res);
    // Image 1 takes the regular scale; any other value takes the low-light scale.
    const float scale = image == 1 ? grainResampler1Scale(settings.grain, res)
                                   : grainResampler2Scale(settings.grain, res);
    return {grainReadAxis(width, grain.width, scale), grainReadAxis(height, grain.height, scale)};
}

} // namespace VOR
