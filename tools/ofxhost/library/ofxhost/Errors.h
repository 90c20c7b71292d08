#pragma once

#include <ofxCore.h>

#include <stdexcept>
#include <string>

namespace ofxhost {

// The host itself cannot go on: a bundle that does not load, a plug-in it cannot use, a call of
// the C++ API that does not fit the loaded plug-in.
class HostError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A plug-in action ended with a failure status.
class ActionFailed : public HostError {
public:
    ActionFailed(std::string action, OfxStatus status, const std::string& subject = "");

    const std::string& action() const { return action_; }
    OfxStatus status() const { return status_; }

private:
    std::string action_;
    OfxStatus status_;
};

// A value given for a parameter that it cannot take (wrong kind, outside its range, no such
// option); nothing was stored and no notification was sent.
class InvalidValue : public HostError {
public:
    using HostError::HostError;
};

} // namespace ofxhost
