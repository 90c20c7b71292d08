#pragma once

#include "ofxCore.h"
#include "ofxImageEffect.h"

#include <string>

namespace VOR {

// True the first time the process meets the cause, false every later time, so that a host that
// makes an instance per frame or renders a refused frame again does not repeat the message.
bool firstTimeFor(const std::string& cause);

// Tells the user why the effect refused an action, once per message: an error line in the log
// and an error through the host's message suite, for the instance, or with a null effect for no
// instance (describe). Released builds never open the support library's debug log, so the host
// is the only place the user sees.
void reportRefusal(OfxImageEffectHandle effect, const std::string& message);

} // namespace VOR
