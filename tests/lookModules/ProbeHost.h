#pragma once

// The probe effect (probe/ProbeControls.h) in the test host: one instance in the filter context,
// its parameters' states and values, and the settings record it renders at a time.

#include "EffectHost.h"
#include "probe/ProbeControls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class ProbeHost : public ::testing::Test, public EffectHost {
protected:
    ProbeHost() : EffectHost(LOOK_MODULES_PROBE_BUNDLE) {}

    double number(const std::string& name) const { return instance.value(name).asDouble(); }

    // Renders at the time, while the time line stays where it is.
    VOR::MorvelaneModulesSettings settingsAt(double time) {
        ofxhost::FrameRequest request;
        request.time = time;
        request.width = lookModulesProbe::kRecordPixels;
        request.height = 1;
        const ofxhost::RenderedFrame rendered = instance.renderFrame(request);
        VOR::MorvelaneModulesSettings settings;
        std::memcpy(static_cast<void*>(&settings), rendered.output.pixels.data(), sizeof settings);
        return settings;
    }
};
