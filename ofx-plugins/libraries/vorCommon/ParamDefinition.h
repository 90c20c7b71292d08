#pragma once

#include "ofxsException.h"

// The support library gives no descriptor for a name that is already defined with another type;
// a host answers such a definition with kOfxStatErrExists, and so does the effect.
template <class Descriptor> Descriptor* requireDefinition(Descriptor* descriptor) {
    if (descriptor == nullptr) {
        throw OFX::Exception::Suite(kOfxStatErrExists);
    }
    return descriptor;
}
