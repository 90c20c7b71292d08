#include "DeviceFrame.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <string>

namespace {

std::size_t frameBytes(int width, int height) {
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * sizeof(float4);
}

} // namespace

DeviceFrame::DeviceFrame(int width, int height) : width_(width), height_(height) {
    if (cudaMalloc(&pixels_, frameBytes(width, height)) != cudaSuccess) {
        throw std::runtime_error("no device memory for a test frame");
    }
}

DeviceFrame::~DeviceFrame() {
    cudaFree(pixels_);
}

void DeviceFrame::upload(const HostImage& image) {
    if (image.width != width_ || image.height != height_ || image.channels != 4) {
        throw std::invalid_argument("host image does not match the frame");
    }
    const cudaError_t status = cudaMemcpy(pixels_, image.values.data(), frameBytes(width_, height_),
                                          cudaMemcpyHostToDevice);
    if (status != cudaSuccess) {
        throw std::runtime_error(std::string("frame upload failed: ") + cudaGetErrorName(status));
    }
}

HostImage DeviceFrame::download() const {
    HostImage image(width_, height_, 4);
    cudaDeviceSynchronize();
    const cudaError_t status = cudaMemcpy(image.values.data(), pixels_, frameBytes(width_, height_),
                                          cudaMemcpyDeviceToHost);
    if (status != cudaSuccess) {
        throw std::runtime_error(std::string("frame download failed: ") + cudaGetErrorName(status));
    }
    return image;
}
