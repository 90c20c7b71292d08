/*
 * Population statistics in double precision over float samples taken from HostImage. channelOf and
 * croppedTo pull samples out of an image, and variance, correlation and neighbourCorrelation
 * reduce them to a number. largestDifference compares two images value by value.
 */
#include "GrainStatistics.h"

#include <cmath>
#include <cstddef>

std::vector<float> channelOf(const HostImage& image, int channel) {
    std::vector<float> values;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            values.push_back(image.at(x, y, channel));
        }
    }
    return values;
}

// Pearson correlation over a.size() pairs, so b must be at least as long as a. If either input is
// constant, the denominator is 0.
double correlation(const std::vector<float>& a, const std::vector<float>& b) {
    double meanA = 0.0;
    double meanB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        meanA += a[i];
        meanB += b[i];
    }
    meanA /= static_cast<double>(a.size());
    meanB /= static_cast<double>(b.size());
    double covariance = 0.0;
    double varianceA = 0.0;
    double varianceB = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        covariance += (a[i] - meanA) * (b[i] - meanB);
        varianceA += (a[i] - meanA) * (a[i] - meanA);
        varianceB += (b[i] - meanB) * (b[i] - meanB);
    }
    return covariance / std::sqrt(varianceA * varianceB);
}

// Divides by n, not n - 1. For {1, 3}, the mean is 2, the sum of squares is 2, and the variance is
// 1.
double variance(const std::vector<float>& values) {
    double mean = 0.0;
    for (const float v : values) {
        mean += v;
    }
    mean /= static_cast<double>(values.size());
    double sum = 0.0;
    for (const float v : values) {
        sum += (v - mean) * (v - mean);
    }
    return sum / static_cast<double>(values.size());
}

// Copies every channel from (left + x, top + y) of the image into a new image of the given size.
HostImage croppedTo(const HostImage& image, int left, int top, int width, int height) {
    HostImage part(width, height, image.channels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < image.channels; ++c) {
                part.at(x, y, c) = image.at(left + x, top + y, c);
            }
        }
    }
    return part;
}

// std::fmax keeps largest when the difference is NaN, so a NaN in either image never raises the
// result.
float largestDifference(const HostImage& a, const HostImage& b) {
    float largest = 0.0f;
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        largest = std::fmax(largest, std::fabs(a.values[i] - b.values[i]));
    }
    return largest;
}

// Pairs each pixel with its right-hand neighbour, giving W - 1 pairs per row of width W.
double neighbourCorrelation(const HostImage& image, int channel) {
    std::vector<float> left;
    std::vector<float> right;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x + 1 < image.width; ++x) {
            left.push_back(image.at(x, y, channel));
            right.push_back(image.at(x + 1, y, channel));
        }
    }
    return correlation(left, right);
}
