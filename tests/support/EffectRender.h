#pragma once

// One instance of a bundle in the test host with a small source frame to render, and the status
// the host gets back from the render.

#include "EffectHost.h"

#include <gtest/gtest.h>

class EffectRender : public ::testing::Test {
protected:
    explicit EffectRender(const char* bundle) : effect(bundle) {
        frame.inputs[kOfxImageEffectSimpleSourceClipName] = ofxhost::Frame(4, 3);
    }

    OfxStatus renderStatus() {
        try {
            effect.instance.renderFrame(frame);
            return kOfxStatOK;
        } catch (const ofxhost::ActionFailed& failure) {
            return failure.status();
        }
    }

    EffectHost effect;
    ofxhost::FrameRequest frame;
};
