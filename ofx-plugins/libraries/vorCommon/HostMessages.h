#pragma once

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxsImageEffect.h"

#include <atomic>
#include <string>

namespace VOR {

// True the first time the process meets the cause, false every later time, so that a host that
// makes an instance per frame or renders a refused frame again does not repeat the message.
bool firstTimeFor(const std::string& cause);

// One message of `type` (kOfxMessageError, kOfxMessageWarning, ...) through the host's message
// suite, under `id` or none, for the instance, or with a null effect for no instance. A host
// without the suite hears nothing.
void tellHost(OfxImageEffectHandle effect, const char* type, const char* id,
              const std::string& text);

// Tells the user why the effect refused an action, once per message: an error line in the log
// and an error through the host's message suite, for the instance, or with a null effect for no
// instance (describe). Released builds never open the support library's debug log, so the host
// is the only place the user sees.
void reportRefusal(OfxImageEffectHandle effect, const std::string& message);

// The host's persistent message of an instance about its GPU: why a frame or the instance cannot
// render (the caller has logged it); cleared by the next frame that renders, and only then, so
// that frames after a good one cost the host nothing. Shown and cleared from any render thread
// of the instance.
class GpuProblemMessage {
public:
    // `effectName` opens the message, as the user knows the effect.
    explicit GpuProblemMessage(std::string effectName);

    void show(OFX::ImageEffect& effect, const std::string& reason);
    void clear(OFX::ImageEffect& effect);

private:
    const std::string effectName_;
    std::atomic<bool> shown_{false};
};

} // namespace VOR
