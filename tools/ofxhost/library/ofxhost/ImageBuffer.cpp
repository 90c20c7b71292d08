#include "ofxhost/ImageBuffer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace ofxhost {

namespace {

// A quiet NaN with a payload that no computation yields by chance.
constexpr std::uint32_t paddingPattern = 0x7fe5a5a5u;

float paddingValue() {
    float value;
    std::memcpy(&value, &paddingPattern, sizeof value);
    return value;
}

bool isPadding(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == paddingPattern;
}

} // namespace

ImageBuffer::ImageBuffer(OfxRectI bounds, int rowPaddingBytes)
    : bounds_(bounds),
      rowBytes_(std::max(0, bounds.x2 - bounds.x1) * bytesPerPixel + rowPaddingBytes) {
    if (rowPaddingBytes < 0 || rowPaddingBytes % 4 != 0) {
        throw std::invalid_argument("row padding must be a non-negative number of whole floats");
    }
    std::size_t floats = static_cast<std::size_t>(rowBytes_ / 4) * std::max(0, height());
    storage_ = std::make_unique<float[]>(std::max<std::size_t>(floats, 1));
    std::fill_n(storage_.get(), floats, 0.0f);
    for (int y = 0; y < height(); ++y) {
        std::fill(row(y) + width() * 4, row(y) + rowBytes_ / 4, paddingValue());
    }
}

const float* ImageBuffer::row(int index) const {
    return storage_.get() + static_cast<std::size_t>(index) * (rowBytes_ / 4);
}

float* ImageBuffer::row(int index) {
    return storage_.get() + static_cast<std::size_t>(index) * (rowBytes_ / 4);
}

void ImageBuffer::copyFrom(const Frame& frame) {
    int x1 = std::max(bounds_.x1, 0);
    int x2 = std::min(bounds_.x2, frame.width);
    int y1 = std::max(bounds_.y1, 0);
    int y2 = std::min(bounds_.y2, frame.height);
    if (x1 >= x2) {
        return;
    }
    for (int y = y1; y < y2; ++y) {
        std::copy_n(frame.pixel(x1, y), (x2 - x1) * 4, row(y - bounds_.y1) + (x1 - bounds_.x1) * 4);
    }
}

Frame ImageBuffer::toFrame() const {
    Frame frame(std::max(0, width()), std::max(0, height()));
    for (int y = 0; y < frame.height; ++y) {
        std::copy_n(row(y), frame.width * 4, frame.pixel(0, y));
    }
    return frame;
}

bool ImageBuffer::paddingIntact() const {
    for (int y = 0; y < height(); ++y) {
        if (!std::all_of(row(y) + width() * 4, row(y) + rowBytes_ / 4, isPadding)) {
            return false;
        }
    }
    return true;
}

} // namespace ofxhost
