#pragma once

#include "MorvelaneModulesSettings.h"
#include "ReferenceColour.h"

// The spatial equalizer's per-pixel arithmetic in double precision, written from its definition
// and sharing no code with the kernels.

// The accumulator after adding band `band` (1 coarse to 6 fine) with its zone's gain.
Rgb referenceAddBand(const Rgb& band, const Rgb& accumulator, int bandIndex,
                     const VOR::FreqSepModuleSettings& freqSep);

// The share of the change kept at an input colour: 1 at the luma of mid-grey, less away from it.
double referenceMidtoneWeight(const Rgb& input, double narrowness);

// input + weight x (result - input), with the weight rounded to single precision.
Rgb referenceMidtone(const Rgb& input, const Rgb& result, double narrowness);
