#pragma once

// The probe effect (probe/ProbeControls.h) in the test host: one instance in the filter context,
// its parameters' states and values, and the settings record it renders at a time.

#include "probe/ProbeControls.h"

#include "ofxhost/Errors.h"
#include "ofxhost/Host.h"
#include "ofxhost/Instance.h"
#include "ofxhost/Plugin.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class ProbeHost : public ::testing::Test {
protected:
    bool enabled(const std::string& name) const {
        return instance.param(name).properties().getInt(kOfxParamPropEnabled) != 0;
    }

    ofxhost::ParamValue value(const std::string& name) const { return instance.value(name); }
    double number(const std::string& name) const { return instance.value(name).asDouble(); }

    // Stored as the host keeps it, so the default compares with any value of the same kind.
    ofxhost::ParamValue defaultValue(const std::string& name) const {
        const ofxhost::Param& param = instance.param(name);
        return param.toParamValue(param.defaultValue());
    }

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

    ofxhost::Host host;
    ofxhost::Instance& instance = host.loadBundle(LOOK_MODULES_PROBE_BUNDLE)
                                      .plugin()
                                      .createInstance(kOfxImageEffectContextFilter);
};
