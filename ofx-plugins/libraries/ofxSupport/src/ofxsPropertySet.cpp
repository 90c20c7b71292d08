#include "ofxsPropertySet.h"

#include "ofxsException.h"
#include "ofxsSuites.h"

namespace OFX {

namespace {

// Calls one property-suite function; without a loaded suite the call fails as a missing host
// feature, so no caller ever dereferences a NULL suite.
template <class Call> OfxStatus callSuite(Call call) {
    const OfxPropertySuiteV1* suite = Private::gPropSuite;
    return suite ? call(*suite) : kOfxStatErrMissingHostFeature;
}

void check(OfxStatus status, const char* property, bool throwOnFailure) {
    if (throwOnFailure) {
        throwPropertyStatusException(status, property);
    }
}

bool failed(OfxStatus status) {
    return status != kOfxStatOK;
}

} // namespace

int PropertySet::propGetDimension(const char* property, bool throwOnFailure) const {
    int dimension = 0;
    const OfxStatus status = callSuite([&](const OfxPropertySuiteV1& s) {
        return s.propGetDimension(_propHandle, property, &dimension);
    });
    check(status, property, throwOnFailure);
    return failed(status) ? 0 : dimension;
}

void PropertySet::propReset(const char* property, bool throwOnFailure) {
    check(
        callSuite([&](const OfxPropertySuiteV1& s) { return s.propReset(_propHandle, property); }),
        property, throwOnFailure);
}

void PropertySet::propSetPointer(const char* property, void* value, int idx, bool throwOnFailure) {
    check(callSuite([&](const OfxPropertySuiteV1& s) {
              return s.propSetPointer(_propHandle, property, idx, value);
          }),
          property, throwOnFailure);
}

void PropertySet::propSetString(const char* property, const std::string& value, int idx,
                                bool throwOnFailure) {
    check(callSuite([&](const OfxPropertySuiteV1& s) {
              return s.propSetString(_propHandle, property, idx, value.c_str());
          }),
          property, throwOnFailure);
}

void PropertySet::propSetDouble(const char* property, double value, int idx, bool throwOnFailure) {
    check(callSuite([&](const OfxPropertySuiteV1& s) {
              return s.propSetDouble(_propHandle, property, idx, value);
          }),
          property, throwOnFailure);
}

void PropertySet::propSetInt(const char* property, int value, int idx, bool throwOnFailure) {
    check(callSuite([&](const OfxPropertySuiteV1& s) {
              return s.propSetInt(_propHandle, property, idx, value);
          }),
          property, throwOnFailure);
}

void PropertySet::propSetDoubleN(const char* property, const double* values, int count,
                                 bool throwOnFailure) {
    check(callSuite([&](const OfxPropertySuiteV1& s) {
              return s.propSetDoubleN(_propHandle, property, count, values);
          }),
          property, throwOnFailure);
}

void PropertySet::propSetIntN(const char* property, const int* values, int count,
                              bool throwOnFailure) {
    check(callSuite([&](const OfxPropertySuiteV1& s) {
              return s.propSetIntN(_propHandle, property, count, values);
          }),
          property, throwOnFailure);
}

void* PropertySet::propGetPointer(const char* property, int idx, bool throwOnFailure) const {
    void* value = nullptr;
    const OfxStatus status = callSuite([&](const OfxPropertySuiteV1& s) {
        return s.propGetPointer(_propHandle, property, idx, &value);
    });
    check(status, property, throwOnFailure);
    return failed(status) ? nullptr : value;
}

std::string PropertySet::propGetString(const char* property, int idx, bool throwOnFailure) const {
    char* value = nullptr;
    const OfxStatus status = callSuite([&](const OfxPropertySuiteV1& s) {
        return s.propGetString(_propHandle, property, idx, &value);
    });
    check(status, property, throwOnFailure);
    return failed(status) || !value ? std::string() : std::string(value);
}

double PropertySet::propGetDouble(const char* property, int idx, bool throwOnFailure) const {
    double value = 0;
    const OfxStatus status = callSuite([&](const OfxPropertySuiteV1& s) {
        return s.propGetDouble(_propHandle, property, idx, &value);
    });
    check(status, property, throwOnFailure);
    return failed(status) ? 0 : value;
}

int PropertySet::propGetInt(const char* property, int idx, bool throwOnFailure) const {
    int value = 0;
    const OfxStatus status = callSuite([&](const OfxPropertySuiteV1& s) {
        return s.propGetInt(_propHandle, property, idx, &value);
    });
    check(status, property, throwOnFailure);
    return failed(status) ? 0 : value;
}

std::list<std::string> PropertySet::propGetNString(const char* property,
                                                   bool throwOnFailure) const {
    std::list<std::string> values;
    const int count = propGetDimension(property, throwOnFailure);
    for (int i = 0; i < count; ++i) {
        values.push_back(propGetString(property, i, throwOnFailure));
    }
    return values;
}

} // namespace OFX
