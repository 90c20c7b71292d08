#pragma once

// Shared by the host-level tests: the bundles, frames, and looking things up in the journal.

#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"

#include <ofxImageEffect.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ofxhost::testing {

inline const char* fixtureBundle() {
    return FIXTURE_BUNDLE;
}
inline const char* probeBundle() {
    return PROBE_BUNDLE;
}
inline const char* multiBundle() {
    return MULTI_BUNDLE;
}

// A frame whose every component differs, with values on both sides of 0 and 1.
inline Frame rampFrame(int width, int height) {
    Frame frame(width, height);
    for (std::size_t index = 0; index < frame.pixels.size(); ++index) {
        frame.pixels[index] = static_cast<float>(index % 97) * 0.03125f - 1.0f;
    }
    return frame;
}

inline FrameRequest sourceRequest(const Frame& source, double time = 0.0) {
    FrameRequest request;
    request.time = time;
    request.inputs[kOfxImageEffectSimpleSourceClipName] = source;
    return request;
}

// The actions with this name, in order.
inline std::vector<ActionRecord> actionsNamed(const Journal& journal, const std::string& name) {
    std::vector<ActionRecord> found;
    for (const ActionRecord& record : journal.actions()) {
        if (record.action == name) {
            found.push_back(record);
        }
    }
    return found;
}

inline bool hasError(const Journal& journal, const std::string& call, OfxStatus status) {
    std::vector<SuiteError> errors = journal.errors();
    return std::any_of(errors.begin(), errors.end(), [&](const SuiteError& error) {
        return error.call == call && error.status == status;
    });
}

} // namespace ofxhost::testing
