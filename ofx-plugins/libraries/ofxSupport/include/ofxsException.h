#pragma once

// Exceptions of the support layer and the one mapping between host statuses and exceptions.
// Nothing here may cross the C boundary: the plug-in's entry point turns every exception back
// into a status with statusOfCurrentException().

#include "ofxCore.h"

#include <exception>
#include <string>

namespace OFX {

const char* mapStatusToString(OfxStatus status);

namespace Exception {

// Carries a text for what(); the concrete classes below are distinct types so that callers can
// catch each one on its own.
class Described : public std::exception {
public:
    explicit Described(std::string text) : _text(std::move(text)) {}
    const char* what() const noexcept override { return _text.c_str(); }

private:
    std::string _text;
};

// A host call failed with this status.
class Suite : public std::exception {
public:
    explicit Suite(OfxStatus status) : _status(status) {}
    OfxStatus status() const { return _status; }
    operator OfxStatus() const { return _status; }
    const char* what() const noexcept override { return mapStatusToString(_status); }

private:
    OfxStatus _status;
};

// The host does not know or support the named property.
class PropertyUnknownToHost : public Described {
public:
    explicit PropertyUnknownToHost(const char* propertyName) : Described(propertyName) {}
};

// The host refused the value given to the named property.
class PropertyValueIllegalToHost : public Described {
public:
    explicit PropertyValueIllegalToHost(const char* propertyName) : Described(propertyName) {}
};

// A parameter was asked for as a type other than its own.
class TypeRequest : public Described {
public:
    explicit TypeRequest(const char* text) : Described(text) {}
};

// The host lacks something the plug-in cannot work without, such as a required suite.
class HostInadequate : public Described {
public:
    explicit HostInadequate(const char* text) : Described(text) {}
};

} // namespace Exception

// Success and the three reply statuses pass; kOfxStatErrMemory raises std::bad_alloc; any other
// status raises Exception::Suite carrying it.
void throwSuiteStatusException(OfxStatus status);

// As throwSuiteStatusException, for a property call: an unknown or unsupported property raises
// PropertyUnknownToHost and an illegal value PropertyValueIllegalToHost, both naming it.
void throwPropertyStatusException(OfxStatus status, const char* propertyName);

// The status a host must see for the exception being handled; call only inside a catch block.
OfxStatus statusOfCurrentException() noexcept;

// What went wrong, as one line of text: the status name of a failed host call, the property a
// host does not know or refused, or the exception's own text.
std::string describeException(const std::exception& failure);

} // namespace OFX
