#pragma once

#include "ofxhost/Frame.h"

#include <ofxCore.h>

#include <cstddef>
#include <memory>

namespace ofxhost {

// Host memory for one clip's float RGBA image of a render: its bounds in pixel coordinates and
// its rows, optionally padded past the pixels. The padding holds a fixed pattern, so a plug-in
// that writes outside a row is caught.
class ImageBuffer {
public:
    static constexpr int bytesPerPixel = 16;

    // `rowPaddingBytes` must be a multiple of 4 (whole floats).
    ImageBuffer(OfxRectI bounds, int rowPaddingBytes);

    const OfxRectI& bounds() const { return bounds_; }
    int width() const { return bounds_.x2 - bounds_.x1; }
    int height() const { return bounds_.y2 - bounds_.y1; }
    int rowBytes() const { return rowBytes_; }
    // The pixel at the bottom-left corner of the bounds, as OfxImagePropData points to it.
    void* data() { return storage_.get(); }

    // Copies the frame's pixels that fall inside the bounds (frame pixel (0,0) is at (0,0)).
    void copyFrom(const Frame& frame);
    // The buffer's pixels as a frame of the bounds' size.
    Frame toFrame() const;
    bool paddingIntact() const;

private:
    const float* row(int index) const;
    float* row(int index);

    OfxRectI bounds_;
    int rowBytes_;
    std::unique_ptr<float[]> storage_;
};

} // namespace ofxhost
