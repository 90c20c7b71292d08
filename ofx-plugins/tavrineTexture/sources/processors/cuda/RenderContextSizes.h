#pragma once

#include "MorvelaneModulesSettings.h"

namespace VOR {

// The sizes, sigmas and scales of a render context's images and helpers, each computed in float
// from the frame's record; res is the resolution factor they are computed with.

// The width and height of an image in pixels.
struct ImageSize {
    int width;
    int height;
};

// The size of the grain images: with P = grain size x res below 1 they are the frame size divided
// by P, truncated; otherwise the frame size. A P of 0 or below, which no parameter gives, keeps the
// frame size.
ImageSize grainImageSize(int width, int height, const VOR::GrainModuleSettings& grain, float res);

// Filter `level` 0 to 6: radius x sigmaRatio^level x res.
float diffusionFilterSigma(const VOR::DiffusionModuleSettings& diffusion, int level, float res);

// Filter `split` 0 (coarsest) to 5 (finest): threshold x res x the split's blur strength.
float freqSepFilterSigma(const VOR::FreqSepModuleSettings& freqSep, int split, float res);

float halationFilterSigma(const VOR::HalationModuleSettings& halation, float res);

// Grain layer `layer` 1 to 3: its softness factor x the grain softness, without res.
float grainLayerFilterSigma(const VOR::GrainModuleSettings& grain, int layer);

float edgeFilterSigma(const VOR::GrainModuleSettings& grain, float res);

// The regular grain and the larger low-light grain.
float grainResampler1Scale(const VOR::GrainModuleSettings& grain, float res);
float grainResampler2Scale(const VOR::GrainModuleSettings& grain, float res);

// The rows or the columns of a grain image that the resampling by `scale` reads for the frame.
// Below 1 each frame pixel reads one source line: the kept lines are those, one per frame pixel,
// in frame order. From 1 up (and for a scale that is not a number) the frame reads the first
// lines and three beyond: the kept lines are the first `extent`, a margin past the last one read.
struct GrainReadAxis {
    int grainSize;
    int extent;
    float scale;
};
// The kept columns and rows of one grain image.
struct GrainImageReads {
    GrainReadAxis columns;
    GrainReadAxis rows;
};
// Grain image 1 (the regular grain) or 2 (the low-light grain) of a width x height frame.
GrainImageReads grainImageReads(int width, int height,
                                const VOR::MorvelaneModulesSettings& settings, int image);

} // namespace VOR
