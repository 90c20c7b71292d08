#pragma once

#include "ofxhost/Frame.h"

#include <ofxCore.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace ofxhost {

// Bytes per component of an OpenFX pixel depth the host renders in ("OfxBitDepthByte",
// "OfxBitDepthShort", "OfxBitDepthFloat"); 0 for any other.
int bytesPerComponent(const std::string& depth);

// The depth the host renders a plug-in in, of those it declares: float, else short, else byte
// (the most precise one both sides have); empty when it declares none of them.
std::string renderDepthFor(const std::vector<std::string>& supportedDepths);

// Host memory for one clip's RGBA image of a render, in one pixel depth: its bounds in pixel
// coordinates and its rows, optionally padded past the pixels, and optionally stored top row
// first, as hosts with a top-down native order keep them (negative row bytes). The padding holds
// a fixed pattern, so a plug-in that writes outside a row is caught.
class ImageBuffer {
public:
    // `depth` must be one bytesPerComponent knows; `rowPaddingBytes` a multiple of 4.
    ImageBuffer(OfxRectI bounds, int rowPaddingBytes, const std::string& depth,
                bool negativeRowBytes = false);

    const OfxRectI& bounds() const { return bounds_; }
    const std::string& depth() const { return depth_; }
    int width() const { return bounds_.x2 - bounds_.x1; }
    int height() const { return bounds_.y2 - bounds_.y1; }
    int rowBytes() const { return negativeRowBytes_ ? -rowStride_ : rowStride_; }
    // The pixel at the bottom-left corner of the bounds, as OfxImagePropData points to it.
    void* data() { return row(0); }

    // Copies the frame's pixels that fall inside the bounds, converted to the buffer's depth
    // (integer depths take 0..1 to their full range, clamped and rounded).
    void copyFrom(const Frame& frame);
    // The buffer's pixels as float, a frame of the bounds' size placed at the bounds' corner.
    Frame toFrame() const;
    bool paddingIntact() const;

private:
    unsigned char* row(int index) const;

    OfxRectI bounds_;
    std::string depth_;
    int componentBytes_;
    // The distance between rows in memory.
    int rowStride_;
    bool negativeRowBytes_;
    std::unique_ptr<unsigned char[]> storage_;
};

} // namespace ofxhost
