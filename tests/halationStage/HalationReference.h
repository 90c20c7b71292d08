#pragma once

#include "MorvelaneModulesSettings.h"
#include "ReferenceColour.h"

// The halation glow in double precision, written from its definition and sharing no code with the
// kernel. Colours are linear unless named ACEScct.

// The tint's hue in turns for a hue offset, within [0, 1).
double referenceTintHue(double deltaHue);

// HSP colour of hue h (turns), saturation s and perceived brightness p (weights 0.299, 0.587,
// 0.114).
Rgb referenceHspToRgb(double h, double s, double p);

// The stage's result in ACEScct for the linear frame colour a and its blur b: the frame with its
// glow, or the glow alone.
struct HalationResult {
    Rgb acescct;
    // Per channel, the size of the linear terms added to make the result: |a| + |glow|.
    Rgb addedMagnitude;
};
HalationResult referenceHalation(const Rgb& a, const Rgb& b,
                                 const VOR::HalationModuleSettings& halation);

// How far single precision may take a result from the reference: a relative error of the result,
// and a relative error of the added linear terms through the steepest slope of ACEScct.
double halationTolerance(const HalationResult& expected, int channel, double relativeError);
