#include "ofxhost/ImageBuffer.h"

#include <ofxImageEffect.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace ofxhost {

namespace {

// As a float, a quiet NaN with a payload that no computation yields by chance; integer images
// get the same bytes.
constexpr std::uint32_t paddingPattern = 0x7fe5a5a5u;

template <typename Integer> Integer quantize(float value) {
    constexpr double top = static_cast<double>(std::numeric_limits<Integer>::max());
    // NaN becomes 0, like any value below the range.
    double clamped = value > 0.0f ? std::min(static_cast<double>(value), 1.0) : 0.0;
    return static_cast<Integer>(std::lround(clamped * top));
}

template <typename Integer> float expand(Integer value) {
    return static_cast<float>(value / static_cast<double>(std::numeric_limits<Integer>::max()));
}

void store(unsigned char* at, int componentBytes, float value) {
    if (componentBytes == 1) {
        *at = quantize<std::uint8_t>(value);
    } else if (componentBytes == 2) {
        std::uint16_t stored = quantize<std::uint16_t>(value);
        std::memcpy(at, &stored, sizeof stored);
    } else {
        std::memcpy(at, &value, sizeof value);
    }
}

float load(const unsigned char* at, int componentBytes) {
    if (componentBytes == 1) {
        return expand<std::uint8_t>(*at);
    }
    if (componentBytes == 2) {
        std::uint16_t stored;
        std::memcpy(&stored, at, sizeof stored);
        return expand(stored);
    }
    float value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

} // namespace

int bytesPerComponent(const std::string& depth) {
    if (depth == kOfxBitDepthByte) {
        return 1;
    }
    if (depth == kOfxBitDepthShort) {
        return 2;
    }
    if (depth == kOfxBitDepthFloat) {
        return 4;
    }
    return 0;
}

std::string renderDepthFor(const std::vector<std::string>& supportedDepths) {
    for (const char* depth : {kOfxBitDepthFloat, kOfxBitDepthShort, kOfxBitDepthByte}) {
        if (std::find(supportedDepths.begin(), supportedDepths.end(), depth) !=
            supportedDepths.end()) {
            return depth;
        }
    }
    return "";
}

ImageBuffer::ImageBuffer(OfxRectI bounds, int rowPaddingBytes, const std::string& depth,
                         bool negativeRowBytes)
    : bounds_(bounds), depth_(depth), componentBytes_(bytesPerComponent(depth)),
      rowStride_(std::max(0, bounds.x2 - bounds.x1) * 4 * componentBytes_ + rowPaddingBytes),
      negativeRowBytes_(negativeRowBytes) {
    if (componentBytes_ == 0) {
        throw std::invalid_argument("no image buffers of depth '" + depth + "'");
    }
    if (rowPaddingBytes < 0 || rowPaddingBytes % 4 != 0) {
        throw std::invalid_argument("row padding must be a non-negative multiple of 4 bytes");
    }
    std::size_t bytes = static_cast<std::size_t>(rowStride_) * std::max(0, height());
    storage_ = std::make_unique<unsigned char[]>(std::max<std::size_t>(bytes, 1));
    std::fill_n(storage_.get(), bytes, 0);
    std::size_t pixelBytes = static_cast<std::size_t>(std::max(0, width())) * 4 * componentBytes_;
    for (int y = 0; y < height(); ++y) {
        for (std::size_t at = pixelBytes; at < static_cast<std::size_t>(rowStride_); at += 4) {
            std::memcpy(row(y) + at, &paddingPattern, 4);
        }
    }
}

unsigned char* ImageBuffer::row(int index) const {
    const int stored = negativeRowBytes_ ? std::max(0, height() - 1 - index) : index;
    return storage_.get() + static_cast<std::size_t>(stored) * rowStride_;
}

void ImageBuffer::copyFrom(const Frame& frame) {
    int x1 = std::max(bounds_.x1, frame.originX);
    int x2 = std::min(bounds_.x2, frame.originX + frame.width);
    int y1 = std::max(bounds_.y1, frame.originY);
    int y2 = std::min(bounds_.y2, frame.originY + frame.height);
    int pixelBytes = 4 * componentBytes_;
    for (int y = y1; y < y2; ++y) {
        unsigned char* out = row(y - bounds_.y1);
        for (int x = x1; x < x2; ++x) {
            const float* in = frame.pixel(x - frame.originX, y - frame.originY);
            for (int component = 0; component < 4; ++component) {
                store(out + (x - bounds_.x1) * pixelBytes + component * componentBytes_,
                      componentBytes_, in[component]);
            }
        }
    }
}

Frame ImageBuffer::toFrame() const {
    Frame frame(std::max(0, width()), std::max(0, height()));
    frame.originX = bounds_.x1;
    frame.originY = bounds_.y1;
    int pixelBytes = 4 * componentBytes_;
    for (int y = 0; y < frame.height; ++y) {
        const unsigned char* in = row(y);
        for (int x = 0; x < frame.width; ++x) {
            float* out = frame.pixel(x, y);
            for (int component = 0; component < 4; ++component) {
                out[component] =
                    load(in + x * pixelBytes + component * componentBytes_, componentBytes_);
            }
        }
    }
    return frame;
}

bool ImageBuffer::paddingIntact() const {
    std::size_t pixelBytes = static_cast<std::size_t>(std::max(0, width())) * 4 * componentBytes_;
    for (int y = 0; y < height(); ++y) {
        for (std::size_t at = pixelBytes; at < static_cast<std::size_t>(rowStride_); at += 4) {
            if (std::memcmp(row(y) + at, &paddingPattern, 4) != 0) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ofxhost
