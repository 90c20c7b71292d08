#include "GpuTestImages.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

HostImage::HostImage(int width, int height, int channels, float fill)
    : width(width), height(height), channels(channels),
      values(static_cast<std::size_t>(width) * height * channels, fill) {}

float& HostImage::at(int x, int y, int channel) {
    return values[(static_cast<std::size_t>(y) * width + x) * channels + channel];
}

float HostImage::at(int x, int y, int channel) const {
    return values[(static_cast<std::size_t>(y) * width + x) * channels + channel];
}

HostImage patternImage(int width, int height, int channels, unsigned seed, bool withSpecials) {
    static const float kSpecials[] = {std::numeric_limits<float>::quiet_NaN(),
                                      std::numeric_limits<float>::infinity(),
                                      -std::numeric_limits<float>::infinity(),
                                      -0.0f,
                                      1.0e-40f,
                                      -3.0e30f};
    HostImage image(width, height, channels);
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-2.0f, 3.0f);
    std::uniform_int_distribution<int> pick(0, 6 * 7 - 1);
    for (float& v : image.values) {
        v = value(generator);
        const int choice = pick(generator);
        if (withSpecials && choice < 6) {
            v = kSpecials[choice];
        }
    }
    return image;
}

float workingCodeFloor() {
    return static_cast<float>(-(std::log2(65504.0) + 9.72) / 17.52);
}

HostImage raisedToWorkingFloor(HostImage image) {
    const float floor = workingCodeFloor();
    for (std::size_t i = 0; i < image.values.size(); ++i) {
        if (static_cast<int>(i % static_cast<std::size_t>(image.channels)) < 3) {
            image.values[i] = std::fmax(image.values[i], floor);
        }
    }
    return image;
}

namespace {

std::size_t rowBytes(const CudaHelperStruct_TexSurf& image) {
    const int channels = image.nChannels >= 1 && image.nChannels <= 3 ? image.nChannels : 4;
    return static_cast<std::size_t>(image.width) * channels * sizeof(float);
}

} // namespace

void uploadImage(const CudaHelperStruct_TexSurf& image, const HostImage& pixels) {
    if (pixels.width != image.width || pixels.height != image.height ||
        static_cast<std::size_t>(pixels.width) * pixels.channels * sizeof(float) !=
            rowBytes(image)) {
        throw std::invalid_argument("host image does not match the GPU image");
    }
    const cudaError_t status = cudaMemcpy2DToArray(
        image.cuArray, 0, 0, pixels.values.data(), rowBytes(image), rowBytes(image),
        static_cast<std::size_t>(image.height), cudaMemcpyHostToDevice);
    if (status != cudaSuccess) {
        throw std::runtime_error(std::string("upload failed: ") + cudaGetErrorName(status));
    }
}

WorkImages::~WorkImages() {
    for (const auto& image : images_) {
        image->release();
    }
}

const CudaHelperStruct_TexSurf& WorkImages::add(const HostImage& pixels) {
    images_.push_back(std::make_unique<CudaHelperStruct_TexSurf>(pixels.width, pixels.height,
                                                                 nullptr, pixels.channels));
    uploadImage(*images_.back(), pixels);
    return *images_.back();
}

HostImage downloadImage(const CudaHelperStruct_TexSurf& image) {
    const int channels = image.nChannels >= 1 && image.nChannels <= 3 ? image.nChannels : 4;
    HostImage pixels(image.width, image.height, channels);
    cudaStreamSynchronize(image.stream);
    const cudaError_t status = cudaMemcpy2DFromArray(
        pixels.values.data(), rowBytes(image), image.cuArray, 0, 0, rowBytes(image),
        static_cast<std::size_t>(image.height), cudaMemcpyDeviceToHost);
    if (status != cudaSuccess) {
        throw std::runtime_error(std::string("download failed: ") + cudaGetErrorName(status));
    }
    return pixels;
}

cudaError_t finishGpuWork() {
    const cudaError_t synchronised = cudaDeviceSynchronize();
    const cudaError_t last = cudaGetLastError();
    return synchronised != cudaSuccess ? synchronised : last;
}

namespace {

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

bool sameBitsOrBothNan(float a, float b) {
    return sameBits(a, b) || (std::isnan(a) && std::isnan(b));
}

::testing::AssertionResult compareImages(const HostImage& actual, const HostImage& expected,
                                         bool (*equal)(float, float)) {
    if (actual.width != expected.width || actual.height != expected.height ||
        actual.channels != expected.channels) {
        return ::testing::AssertionFailure() << "the images differ in size";
    }
    for (std::size_t i = 0; i < actual.values.size(); ++i) {
        if (!equal(actual.values[i], expected.values[i])) {
            const std::size_t pixel = i / static_cast<std::size_t>(actual.channels);
            return ::testing::AssertionFailure()
                   << "pixel (" << pixel % actual.width << ", " << pixel / actual.width
                   << ") channel " << i % actual.channels << ": " << actual.values[i]
                   << " != " << expected.values[i];
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace

::testing::AssertionResult sameImages(const HostImage& actual, const HostImage& expected) {
    return compareImages(actual, expected, sameValue);
}

::testing::AssertionResult identicalBits(const HostImage& actual, const HostImage& expected) {
    return compareImages(actual, expected, sameBits);
}

::testing::AssertionResult identicalBitsAnyNan(const HostImage& actual, const HostImage& expected) {
    return compareImages(actual, expected, sameBitsOrBothNan);
}
