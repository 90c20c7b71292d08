#pragma once

// Stands between a host and a plug-in: the plug-in gets a property suite that records every
// single-value property set, in order, and forwards it to the host's own suite, or refuses the
// properties a test names. One recorder is active at a time.

#include "ofxCore.h"
#include "ofxProperty.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct PropertySetCall {
    OfxPropertySetHandle set = nullptr;
    std::string property;
    int index = 0;
    // Strings as they are, numbers in decimal.
    std::string value;
};

using PropertyValues = std::vector<std::pair<std::string, std::string>>;

class PropertyRecorder {
public:
    // Takes the place of the host's suite lookup; the host's own is put back on destruction.
    explicit PropertyRecorder(OfxHost& host);
    ~PropertyRecorder();
    PropertyRecorder(const PropertyRecorder&) = delete;
    PropertyRecorder& operator=(const PropertyRecorder&) = delete;

    // Every later set of this property answers the status, without reaching the host.
    void refuse(const std::string& property, OfxStatus status) { refusals_[property] = status; }
    void allowAll() { refusals_.clear(); }

    const std::vector<PropertySetCall>& calls() const { return calls_; }
    // The (property, value) pairs set on one property set, in order, index 0 and others alike.
    PropertyValues setsOn(OfxPropertySetHandle set) const;
    void clear() { calls_.clear(); }

private:
    template <class Value, class Forward>
    static OfxStatus record(OfxPropertySetHandle set, const char* property, int index, Value value,
                            Forward forward);
    static OfxStatus setString(OfxPropertySetHandle set, const char* property, int index,
                               const char* value);
    static OfxStatus setDouble(OfxPropertySetHandle set, const char* property, int index,
                               double value);
    static OfxStatus setInt(OfxPropertySetHandle set, const char* property, int index, int value);
    static const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

    OfxHost& host_;
    decltype(OfxHost::fetchSuite) hostFetchSuite_;
    OfxPropertySuiteV1 suite_{};
    const OfxPropertySuiteV1* hostSuite_ = nullptr;
    std::map<std::string, OfxStatus> refusals_;
    std::vector<PropertySetCall> calls_;
};
