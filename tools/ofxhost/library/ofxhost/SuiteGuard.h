#pragma once

#include "ofxhost/HostContext.h"

#include <ofxCore.h>

#include <exception>
#include <new>

namespace ofxhost {

// Runs the body of a suite function so that nothing thrown inside the host reaches the plug-in:
// an exception becomes a status, recorded like any refused call.
template <typename Body> OfxStatus guardSuiteCall(const char* call, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return HostContext::current().refuse(call, kOfxStatErrMemory, "out of memory");
    } catch (const std::exception& error) {
        return HostContext::current().refuse(call, kOfxStatFailed, error.what());
    } catch (...) {
        return HostContext::current().refuse(call, kOfxStatFailed, "unknown exception");
    }
}

} // namespace ofxhost
