#pragma once

#include <string>

namespace ofxhost::command {

// A file name with a frame number in it: a run of '#' (as many digits as marks, zero-padded) or
// a printf-style %d / %0Nd.
bool hasFramePattern(const std::string& path);

// The name with the frame number in place of its pattern; a name without one is returned as is.
std::string expandFramePattern(const std::string& path, int frame);

} // namespace ofxhost::command
