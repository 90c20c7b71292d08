/*
 * Intercepts the property suite a plug-in fetches through an OfxHost. The constructor fetches the
 * host's property suite V1, keeps a copy with its string, double and int setters swapped for
 * static functions, and replaces the host's fetchSuite with one that hands out that copy. Each
 * swapped setter appends the call to the active recorder's list, then either answers a refusal
 * status or forwards to the host's own suite. The static callbacks find their recorder through
 * gActive, so only the most recently constructed recorder records; the destructor puts the host's
 * lookup back.
 */
#include "PropertyRecorder.h"

#include <cstring>
#include <sstream>

namespace {

// Set by the constructor and cleared by the destructor; the static suite functions carry no
// recorder pointer and reach the recorder only through this.
PropertyRecorder* gActive = nullptr;

// A null string is recorded as an empty value.
std::string text(const char* value) {
    return value != nullptr ? value : "";
}

// Numbers are written with the stream's default formatting, so 0.5 becomes "0.5" and -1.0 becomes
// "-1".
template <class Number> std::string text(Number value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

// The host's lookup is saved before it is replaced, so the host's own suite can still be fetched
// here and by later lookups for other suites.
PropertyRecorder::PropertyRecorder(OfxHost& host) : host_(host), hostFetchSuite_(host.fetchSuite) {
    hostSuite_ =
        static_cast<const OfxPropertySuiteV1*>(hostFetchSuite_(host.host, kOfxPropertySuite, 1));
    // Starting from a copy of the host's suite means every getter and every unreplaced setter
    // still goes straight to the host.
    suite_ = *hostSuite_;
    suite_.propSetString = &PropertyRecorder::setString;
    suite_.propSetDouble = &PropertyRecorder::setDouble;
    suite_.propSetInt = &PropertyRecorder::setInt;
    host_.fetchSuite = &PropertyRecorder::fetchSuite;
    gActive = this;
}

PropertyRecorder::~PropertyRecorder() {
    host_.fetchSuite = hostFetchSuite_;
    gActive = nullptr;
}

// Filters the record by handle only; the index is ignored, so a multi-valued property shows one
// pair per index, in call order.
PropertyValues PropertyRecorder::setsOn(OfxPropertySetHandle set) const {
    PropertyValues values;
    for (const PropertySetCall& call : calls_) {
        if (call.set == set) {
            values.emplace_back(call.property, call.value);
        }
    }
    return values;
}

template <class Value, class Forward>
OfxStatus PropertyRecorder::record(OfxPropertySetHandle set, const char* property, int index,
                                   Value value, Forward forward) {
    // The call is recorded before the refusal check, so refused sets still appear in calls() and
    // setsOn().
    gActive->calls_.push_back({set, text(property), index, text(value)});
    const auto refused = gActive->refusals_.find(text(property));
    if (refused != gActive->refusals_.end()) {
        return refused->second;
    }
    return forward(*gActive->hostSuite_);
}

OfxStatus PropertyRecorder::setString(OfxPropertySetHandle set, const char* property, int index,
                                      const char* value) {
    return record(set, property, index, value, [&](const OfxPropertySuiteV1& host) {
        return host.propSetString(set, property, index, value);
    });
}

OfxStatus PropertyRecorder::setDouble(OfxPropertySetHandle set, const char* property, int index,
                                      double value) {
    return record(set, property, index, value, [&](const OfxPropertySuiteV1& host) {
        return host.propSetDouble(set, property, index, value);
    });
}

OfxStatus PropertyRecorder::setInt(OfxPropertySetHandle set, const char* property, int index,
                                   int value) {
    return record(set, property, index, value, [&](const OfxPropertySuiteV1& host) {
        return host.propSetInt(set, property, index, value);
    });
}

// Only property suite version 1 is replaced; every other name or version goes to the host's saved
// lookup.
const void* PropertyRecorder::fetchSuite(OfxPropertySetHandle host, const char* name, int version) {
    if (std::strcmp(name, kOfxPropertySuite) == 0 && version == 1) {
        return &gActive->suite_;
    }
    return gActive->hostFetchSuite_(host, name, version);
}
