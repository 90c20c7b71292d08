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

// An image file as float RGBA (gray spread to RGB, alpha 1 where the file has none), with what
// is needed to write a result back in kind.
struct ImageFile {
    Frame frame;
    bool hasAlpha = false;
    OIIO::TypeDesc format = OIIO::TypeDesc::FLOAT;
};

// Throws ImageError naming the file and what is wrong.
ImageFile readImage(const std::string& path);
// Throws ImageError unless the file is there and its header reads as an image.
void checkReadable(const std::string& path);

// Writes RGB, or RGBA when asked and the file format stores alpha, in the given pixel type (or
// the nearest the format has). The file appears complete or not at all: it is written under a
// temporary name in the same folder, then renamed. Throws ImageError.
void writeImage(const std::string& path, const Frame& frame, bool withAlpha, OIIO::TypeDesc format);

} // namespace ofxhost::command
