#pragma once

#include "CommandLine.h"

#include <ostream>

namespace ofxhost::command {

// Loads the bundle and prints what its plug-in declares in one context. Throws on failure.
void runDescribe(const DescribeOptions& options, std::ostream& output);

} // namespace ofxhost::command
