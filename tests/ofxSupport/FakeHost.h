#pragma once

// A small in-memory OpenFX host for the support layer's unit tests: typed property sets,
// parameters with one value each, clips that hand out float RGBA images, and switches to make
// the host refuse things. One FakeHost is current at a time; the suites' C functions reach it.

#include "ofxCore.h"
#include "ofxImageEffect.h"
#include "ofxParam.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace fakehost {

using Value = std::variant<int, double, void*, std::string>;

class PropertyStore {
public:
    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    static PropertyStore* from(OfxPropertySetHandle handle) {
        return reinterpret_cast<PropertyStore*>(handle);
    }

    // Declares an empty list of the value's type, as a host declares its properties up front.
    void declare(const std::string& name, const Value& typeOf);
    void set(const std::string& name, std::vector<Value> values);
    void set(const std::string& name, const Value& value) { set(name, std::vector<Value>{value}); }

    bool has(const std::string& name) const { return _props.count(name) != 0; }
    int dimension(const std::string& name) const;
    const Value& at(const std::string& name, int index = 0) const;
    int getInt(const std::string& name, int index = 0) const;
    double getDouble(const std::string& name, int index = 0) const;
    std::string getString(const std::string& name, int index = 0) const;
    void* getPointer(const std::string& name, int index = 0) const;

    // The status every call on this property answers from now on.
    void refuse(const std::string& name, OfxStatus status) { _refusals[name] = status; }

    struct Property {
        std::size_t type;
        std::vector<Value> values;
    };
    std::map<std::string, Property> _props;
    std::map<std::string, OfxStatus> _refusals;
};

struct Param {
    std::string type;
    PropertyStore props;
    Value value;
    int setValueCalls = 0;
};

struct ParamSet {
    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    std::map<std::string, std::unique_ptr<Param>> params;
    PropertyStore props;
    OfxStatus defineStatus = kOfxStatOK;
};

struct Clip {
    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    PropertyStore props;
    bool hasImage = true;
    int width = 4;
    int height = 3;
    std::vector<float> pixels;
    // Image properties to leave out of, or to replace in, the images this clip hands out.
    std::set<std::string> omittedImageProperties;
    std::map<std::string, std::vector<Value>> imageOverrides;
};

struct Effect {
    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    PropertyStore props;
    ParamSet params;
    std::map<std::string, std::unique_ptr<Clip>> clips;
    OfxStatus clipDefineStatus = kOfxStatOK;
};

class FakeHost {
public:
    FakeHost();
    ~FakeHost();
    FakeHost(const FakeHost&) = delete;
    FakeHost& operator=(const FakeHost&) = delete;

    static FakeHost& current();

    OfxHost* ofxHost() { return &_host; }
    PropertyStore& hostProps() { return _hostProps; }

    // A descriptor as the describe action receives it.
    std::unique_ptr<Effect> makeDescriptor();
    // An instance of a described effect: its parameters hold their defaults, both clips
    // "Source" and "Output" exist, connected, float RGBA, with pixels 0, 1, 2, ...
    std::unique_ptr<Effect> makeInstance(const Effect& described, const std::string& context);

    std::set<std::string> withheldSuites;
    bool serveInteractSuite = false;
    unsigned int cpuCount = 4;
    int liveImages = 0;
    int releasedImages = 0;

private:
    static const void* fetchSuite(OfxPropertySetHandle host, const char* name, int version);

    PropertyStore _hostProps;
    OfxHost _host;
};

// Calls an action of a plug-in record and answers its status.
OfxStatus callAction(const OfxPlugin& plugin, const char* action, const void* handle = nullptr,
                     PropertyStore* inArgs = nullptr, PropertyStore* outArgs = nullptr);

} // namespace fakehost
