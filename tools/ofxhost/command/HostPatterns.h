#pragma once

#include "ofxhost/HostOptions.h"
#include "ofxhost/RenderTypes.h"

#include <string>
#include <vector>

namespace ofxhost::command {

// What real hosts lack or do their own way, that the command can behave like ("--like NAME").
struct HostPatterns {
    // no-string-choices: the host has no string-valued choices and refuses their definition.
    bool noStringChoices = false;
    // string-choices-fail-at-creation: it says it has none, accepts their definition and fails
    // to make an instance that defined one.
    bool stringChoicesFailAtCreation = false;
    // no-bundle-path: descriptors carry no kOfxPluginPropFilePath.
    bool noBundlePath = false;
    // no-instance-changed: the plug-in never hears of a parameter change.
    bool noInstanceChanged = false;
    // instance-per-frame: every frame is rendered by an instance of its own.
    bool instancePerFrame = false;
    // negative-row-bytes: images come with their rows stored top row first.
    bool negativeRowBytes = false;
    // padded-rows: image rows are longer than their pixels.
    bool paddedRows = false;
};

// Throws UsageError for a name that is none of the above.
void addHostPattern(HostPatterns& patterns, const std::string& name);

std::string hostPatternNames();

HostOptions hostOptionsLike(const HostPatterns& patterns);

// The row layout of every clip's images in a render.
void setRowLayouts(const HostPatterns& patterns, const std::vector<std::string>& clips,
                   FrameFaults& faults);

} // namespace ofxhost::command
