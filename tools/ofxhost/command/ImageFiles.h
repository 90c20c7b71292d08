#pragma once

#include "ofxhost/Frame.h"

#include <OpenImageIO/typedesc.h>

#include <stdexcept>
#include <string>

namespace ofxhost::command {

class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Files larger than this many pixels are refused rather than read.
constexpr long long maxImagePixels = 1LL << 26;

// An image file as float RGBA, with what is needed to write a result back in kind. Channels are
// taken by name (R, G, B, A, or Y for gray spread to RGB); a missing colour channel reads 0 and
// missing alpha 1. The frame holds the file's data window, placed in OpenFX pixel coordinates
// of the display window (bottom-left origin), which is the frame the project has.
struct ImageFile {
    Frame frame;
    bool hasAlpha = false;
    OIIO::TypeDesc format = OIIO::TypeDesc::FLOAT;
    int bitsPerSample = 0; // as the file states it (10 for 10-bit DPX); 0 when it does not
    // The display window as the file gives it (top-left origin, rows down).
    int displayX = 0;
    int displayY = 0;
    int displayWidth = 0;
    int displayHeight = 0;
};

// Only regular files of at most maxImagePixels are read. Throws ImageError naming the file and
// what is wrong.
ImageFile readImage(const std::string& path);
// Throws ImageError unless the file is a regular file and its header reads as an image.
void checkReadable(const std::string& path);

// Writes RGB, or RGBA when `like` had alpha and the file format stores it, in `like`'s pixel
// type and bits per sample (or the nearest the format has), with `like`'s display window and the
// frame's place in it as the data window (a `like` without a display window stands for one of
// the frame's own size). The file appears complete or not at all: it is written under a
// temporary name in the same folder, then renamed. Throws ImageError.
void writeImage(const std::string& path, const Frame& frame, const ImageFile& like);

} // namespace ofxhost::command
