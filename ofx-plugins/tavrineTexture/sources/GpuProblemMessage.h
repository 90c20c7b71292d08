#pragma once

#include "ofxsImageEffect.h"

#include <atomic>
#include <string>

// The host's persistent message of an instance about its GPU: why a frame or the instance cannot
// render (the caller has logged it); cleared by the next frame that renders. Shown and cleared
// from any render thread of the instance.
class GpuProblemMessage {
public:
    void show(OFX::ImageEffect& effect, const std::string& reason);
    void clear(OFX::ImageEffect& effect);

private:
    std::atomic<bool> shown_{false};
};
