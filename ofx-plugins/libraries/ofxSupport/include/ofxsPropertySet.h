#pragma once

// Typed access to a host property set. Each call with throwOnFailure maps the host's status
// through throwPropertyStatusException; without it a failed get yields 0, "" or NULL.

#include "ofxCore.h"

#include <list>
#include <string>

namespace OFX {

class PropertySet {
public:
    explicit PropertySet(OfxPropertySetHandle handle = nullptr) : _propHandle(handle) {}
    virtual ~PropertySet() = default;

    void propSetHandle(OfxPropertySetHandle handle) { _propHandle = handle; }
    OfxPropertySetHandle propSetHandle() const { return _propHandle; }

    int propGetDimension(const char* property, bool throwOnFailure = true) const;
    void propReset(const char* property, bool throwOnFailure = true);

    void propSetPointer(const char* property, void* value, int idx, bool throwOnFailure = true);
    void propSetString(const char* property, const std::string& value, int idx,
                       bool throwOnFailure = true);
    void propSetDouble(const char* property, double value, int idx, bool throwOnFailure = true);
    void propSetInt(const char* property, int value, int idx, bool throwOnFailure = true);
    void propSetDoubleN(const char* property, const double* values, int count,
                        bool throwOnFailure = true);
    void propSetIntN(const char* property, const int* values, int count,
                     bool throwOnFailure = true);

    void propSetPointer(const char* property, void* value, bool throwOnFailure = true) {
        propSetPointer(property, value, 0, throwOnFailure);
    }
    void propSetString(const char* property, const std::string& value, bool throwOnFailure = true) {
        propSetString(property, value, 0, throwOnFailure);
    }
    void propSetDouble(const char* property, double value, bool throwOnFailure = true) {
        propSetDouble(property, value, 0, throwOnFailure);
    }
    void propSetInt(const char* property, int value, bool throwOnFailure = true) {
        propSetInt(property, value, 0, throwOnFailure);
    }

    void* propGetPointer(const char* property, int idx, bool throwOnFailure = true) const;
    std::string propGetString(const char* property, int idx, bool throwOnFailure = true) const;
    double propGetDouble(const char* property, int idx, bool throwOnFailure = true) const;
    int propGetInt(const char* property, int idx, bool throwOnFailure = true) const;

    void* propGetPointer(const char* property, bool throwOnFailure = true) const {
        return propGetPointer(property, 0, throwOnFailure);
    }
    std::string propGetString(const char* property, bool throwOnFailure = true) const {
        return propGetString(property, 0, throwOnFailure);
    }
    double propGetDouble(const char* property, bool throwOnFailure = true) const {
        return propGetDouble(property, 0, throwOnFailure);
    }
    int propGetInt(const char* property, bool throwOnFailure = true) const {
        return propGetInt(property, 0, throwOnFailure);
    }

    std::list<std::string> propGetNString(const char* property, bool throwOnFailure = true) const;

private:
    OfxPropertySetHandle _propHandle;
};

} // namespace OFX
