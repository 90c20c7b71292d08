#include "GaussianReference.h"

#include <algorithm>
#include <cmath>

std::vector<double> referenceWeights(double sigma, int radius) {
    std::vector<double> weights(static_cast<std::size_t>(radius) + 1);
    double total = 0.0;
    for (int i = 0; i <= radius; ++i) {
        weights[i] = std::exp(-static_cast<double>(i) * i / (2.0 * sigma * sigma));
        total += i == 0 ? weights[i] : 2.0 * weights[i];
    }
    for (double& weight : weights) {
        weight /= total;
    }
    return weights;
}

double referenceBlurredPixel(const HostImage& image, int x, int y, int channel,
                             const std::vector<double>& weights) {
    const int radius = static_cast<int>(weights.size()) - 1;
    double sum = 0.0;
    for (int j = -radius; j <= radius; ++j) {
        const int row = std::clamp(y + j, 0, image.height - 1);
        double rowSum = 0.0;
        for (int i = -radius; i <= radius; ++i) {
            const int column = std::clamp(x + i, 0, image.width - 1);
            rowSum += weights[std::abs(i)] * image.at(column, row, channel);
        }
        sum += weights[std::abs(j)] * rowSum;
    }
    return sum;
}
