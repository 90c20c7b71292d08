#pragma once

#include "CommandLine.h"

#include <ostream>
#include <string>
#include <vector>

namespace ofxhost::command {

// One frame of a render command: the time and the files it reads and writes.
struct FrameJob {
    double time = 0.0;
    std::string input; // the source clip's file; may be empty when clips are named
    std::vector<ClipInput> clipInputs;
    std::string output;
};

// The frames --frames or --time ask for, with frame patterns expanded. Throws UsageError.
std::vector<FrameJob> planFrames(const RenderOptions& options);

// Renders the frames; progress and plug-in messages go to `messages`. Throws on failure (the
// caller reports it); a frame's output file is only ever there complete.
void runRender(const RenderOptions& options, std::ostream& messages);

} // namespace ofxhost::command
