#pragma once

#include "GpuTestImages.h"

#include <vector>

// Sample statistics of grain images, in double precision.

// One channel of every pixel, row by row.
std::vector<float> channelOf(const HostImage& image, int channel);

double correlation(const std::vector<float>& a, const std::vector<float>& b);
double variance(const std::vector<float>& values);

// How much a value goes with its right-hand neighbour's, in one channel.
double neighbourCorrelation(const HostImage& image, int channel);

// The width x height part of the image from (left, top).
HostImage croppedTo(const HostImage& image, int left, int top, int width, int height);

// The largest difference of two images of one size, in any value.
float largestDifference(const HostImage& a, const HostImage& b);
