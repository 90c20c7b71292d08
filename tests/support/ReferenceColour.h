#pragma once

#include "GpuTestImages.h"

#include <array>

// Double-precision colour science written from the published formulas and constants, for
// comparison with the single-precision kernels. Nothing here shares code with them.

using Rgb = std::array<double, 3>;
using Matrix3 = std::array<Rgb, 3>;

// The colour channels of a pixel of a host image, to compare with a reference.
Rgb rgbAt(const HostImage& image, int x, int y);

Rgb matrixTimes(const Matrix3& m, const Rgb& v);
Matrix3 inverse(const Matrix3& m);

double referenceLinToAcescct(double l);
double referenceAcescctToLin(double c);

// The camera curve of a colour-space code (1 to 7): code value to scene-linear and back.
double referenceDecode(int code, double c);
double referenceEncode(int code, double l);

// Linear camera RGB to linear ACES AP1: the camera's normalised primary matrix, Bradford
// adaptation from D65 (0.3127, 0.3290) to the ACES white, XYZ to AP1.
Matrix3 referenceCameraToAp1(int code);

// Camera code values to linear AP1, and to ACEScct with or without the gamut compression.
Rgb referenceCameraToLinearAp1(int code, const Rgb& c);
Rgb referenceCameraToAcescct(int code, const Rgb& c, bool gamutCompression);

// ACEScct back to camera code values.
Rgb referenceAcescctToCamera(int code, const Rgb& c);

// ACES 1.3 Reference Gamut Compression, forward, on linear AP1; a colour whose largest channel is
// 0 becomes black.
Rgb referenceGamutCompress(const Rgb& c);
