#pragma once

#include <vector>

// A test chart in ACEScct code values, as a colour-managed host hands the effect its frame:
// an exposure ramp under a slow hue sweep, a grid of saturated patches, fine sensor-like noise
// and a few specular highlights far above diffuse white. Packed rows of float RGBA, alpha 1.
std::vector<float> chartFrame(int width, int height);
