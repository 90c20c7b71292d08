#pragma once

#include "GpuTestImages.h"

#include <vector>

// One-sided weights w0 ... w_radius of a Gaussian of standard deviation sigma, normalised so that
// the two-sided kernel sums to 1, in double precision.
std::vector<double> referenceWeights(double sigma, int radius);

// The separable blur of one pixel with those weights, reading past the image edges as the edge
// pixel.
double referenceBlurredPixel(const HostImage& image, int x, int y, int channel,
                             const std::vector<double>& weights);
