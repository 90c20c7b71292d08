#include "ofxhost/HostContext.h"
#include "ofxhost/PropertySet.h"
#include "ofxhost/SuiteGuard.h"
#include "ofxhost/Suites.h"

#include <string>
#include <type_traits>
#include <vector>

namespace ofxhost {

namespace {

// One plug-in access to one property: finds it under the rules every property call shares and
// records any refusal against the call's name.
class PropertyAccess {
public:
    PropertyAccess(const char* call, OfxPropertySetHandle handle, const char* name)
        : call_(call), context_(HostContext::current()) {
        PropertySet* set = PropertySet::fromHandle(handle);
        if (set == nullptr) {
            status_ = context_.refuse(call_, kOfxStatErrBadHandle, "not a live property set");
            return;
        }
        if (name == nullptr) {
            status_ = context_.refuse(call_, kOfxStatErrUnknown, "no property name");
            return;
        }
        if (const Refusal* refusal =
                HostContext::findRefusal(context_.options().refusedProperties, name)) {
            status_ = context_.refuse(call_, refusal->status,
                                      std::string(name) + " refused by the host on " +
                                          set->description());
            return;
        }
        property_ = set->find(name);
        if (property_ == nullptr) {
            status_ =
                context_.refuse(call_, kOfxStatErrUnknown,
                                std::string(name) + " is not a property of " + set->description());
            return;
        }
        where_ = " on " + set->description();
    }

    OfxStatus status() const { return status_; }
    Property& property() { return *property_; }

    bool require(const PropertyCheck& check) {
        if (status_ == kOfxStatOK && !check.ok()) {
            status_ = context_.refuse(call_, check.status, check.detail + where_);
        }
        return status_ == kOfxStatOK;
    }

    bool requireType(PropertyType type) {
        return status_ == kOfxStatOK && require(property_->checkType(type));
    }

    bool requireWritable() {
        if (status_ == kOfxStatOK && property_->declaration().writer != Writer::Plugin) {
            status_ = context_.refuse(call_, kOfxStatErrValue,
                                      property_->name() + " is read-only for plug-ins" + where_);
        }
        return status_ == kOfxStatOK;
    }

    // Hosts that only append refuse a write that would leave a gap in a list.
    bool requireWithinAppend(int index) {
        if (status_ == kOfxStatOK && context_.options().appendOnlyLists &&
            property_->isVariable() && index > property_->dimension()) {
            status_ = context_.refuse(
                call_, kOfxStatErrBadIndex,
                property_->name() + " has " + std::to_string(property_->dimension()) +
                    " values, index " + std::to_string(index) + " written" + where_);
        }
        return status_ == kOfxStatOK;
    }

    bool requirePointer(const void* pointer) {
        if (status_ == kOfxStatOK && pointer == nullptr) {
            status_ = context_.refuse(call_, kOfxStatErrValue, "no place for the value given");
        }
        return status_ == kOfxStatOK;
    }

private:
    const char* call_;
    HostContext& context_;
    Property* property_ = nullptr;
    std::string where_;
    OfxStatus status_ = kOfxStatOK;
};

template <typename T> constexpr PropertyType typeOf() {
    if constexpr (std::is_same_v<T, void*>) {
        return PropertyType::Pointer;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return PropertyType::String;
    } else if constexpr (std::is_same_v<T, double>) {
        return PropertyType::Double;
    } else {
        return PropertyType::Int;
    }
}

// What a getter hands back: the value itself, or for strings a pointer into host storage.
template <typename T> struct Returned {
    using Type = T;
    static Type from(const PropertyValue& value) { return std::get<T>(value); }
};

template <> struct Returned<std::string> {
    using Type = char*;
    static Type from(const PropertyValue& value) {
        return const_cast<char*>(std::get<std::string>(value).c_str());
    }
};

template <typename T> PropertyValue given(T value) {
    return PropertyValue(value);
}

template <> PropertyValue given<const char*>(const char* value) {
    return PropertyValue(std::string(value));
}

template <typename Stored, typename Given>
OfxStatus setOne(const char* call, OfxPropertySetHandle handle, const char* name, int index,
                 Given value) {
    return guardSuiteCall(call, [&] {
        PropertyAccess access(call, handle, name);
        if constexpr (std::is_same_v<Given, const char*>) {
            access.requirePointer(value);
        }
        if (!access.requireType(typeOf<Stored>()) || !access.requireWritable()) {
            return access.status();
        }
        PropertyValue newValue = given(value);
        if (!access.require(access.property().checkWrite(index, newValue)) ||
            !access.requireWithinAppend(index)) {
            return access.status();
        }
        access.property().write(index, std::move(newValue));
        return kOfxStatOK;
    });
}

template <typename Stored, typename Given>
OfxStatus setMany(const char* call, OfxPropertySetHandle handle, const char* name, int count,
                  const Given* values) {
    return guardSuiteCall(call, [&] {
        PropertyAccess access(call, handle, name);
        if (count > 0) {
            access.requirePointer(values);
        }
        if (!access.requireType(typeOf<Stored>()) || !access.requireWritable()) {
            return access.status();
        }
        if (count < 0) {
            access.require(PropertyCheck{kOfxStatErrBadIndex, "negative count"});
            return access.status();
        }
        std::vector<PropertyValue> newValues;
        for (int index = 0; index < count; ++index) {
            if constexpr (std::is_same_v<Given, const char*>) {
                if (!access.requirePointer(values[index])) {
                    return access.status();
                }
            }
            newValues.push_back(given(values[index]));
        }
        if (!access.require(access.property().checkWriteCount(newValues))) {
            return access.status();
        }
        access.property().writeAll(std::move(newValues));
        return kOfxStatOK;
    });
}

template <typename Stored>
OfxStatus getOne(const char* call, OfxPropertySetHandle handle, const char* name, int index,
                 typename Returned<Stored>::Type* value) {
    return guardSuiteCall(call, [&] {
        PropertyAccess access(call, handle, name);
        access.requirePointer(value);
        if (!access.requireType(typeOf<Stored>()) ||
            !access.require(access.property().checkRead(index))) {
            return access.status();
        }
        *value = Returned<Stored>::from(access.property().value(index));
        return kOfxStatOK;
    });
}

template <typename Stored>
OfxStatus getMany(const char* call, OfxPropertySetHandle handle, const char* name, int count,
                  typename Returned<Stored>::Type* values) {
    return guardSuiteCall(call, [&] {
        PropertyAccess access(call, handle, name);
        if (count > 0) {
            access.requirePointer(values);
        }
        if (!access.requireType(typeOf<Stored>()) ||
            !access.require(access.property().checkReadCount(count))) {
            return access.status();
        }
        for (int index = 0; index < count; ++index) {
            values[index] = Returned<Stored>::from(access.property().value(index));
        }
        return kOfxStatOK;
    });
}

OfxStatus propSetPointer(OfxPropertySetHandle handle, const char* name, int index, void* value) {
    return setOne<void*>("propSetPointer", handle, name, index, value);
}

OfxStatus propSetString(OfxPropertySetHandle handle, const char* name, int index,
                        const char* value) {
    return setOne<std::string>("propSetString", handle, name, index, value);
}

OfxStatus propSetDouble(OfxPropertySetHandle handle, const char* name, int index, double value) {
    return setOne<double>("propSetDouble", handle, name, index, value);
}

OfxStatus propSetInt(OfxPropertySetHandle handle, const char* name, int index, int value) {
    return setOne<int>("propSetInt", handle, name, index, value);
}

OfxStatus propSetPointerN(OfxPropertySetHandle handle, const char* name, int count,
                          void* const* values) {
    return setMany<void*>("propSetPointerN", handle, name, count, values);
}

OfxStatus propSetStringN(OfxPropertySetHandle handle, const char* name, int count,
                         const char* const* values) {
    return setMany<std::string>("propSetStringN", handle, name, count, values);
}

OfxStatus propSetDoubleN(OfxPropertySetHandle handle, const char* name, int count,
                         const double* values) {
    return setMany<double>("propSetDoubleN", handle, name, count, values);
}

OfxStatus propSetIntN(OfxPropertySetHandle handle, const char* name, int count, const int* values) {
    return setMany<int>("propSetIntN", handle, name, count, values);
}

OfxStatus propGetPointer(OfxPropertySetHandle handle, const char* name, int index, void** value) {
    return getOne<void*>("propGetPointer", handle, name, index, value);
}

OfxStatus propGetString(OfxPropertySetHandle handle, const char* name, int index, char** value) {
    return getOne<std::string>("propGetString", handle, name, index, value);
}

OfxStatus propGetDouble(OfxPropertySetHandle handle, const char* name, int index, double* value) {
    return getOne<double>("propGetDouble", handle, name, index, value);
}

OfxStatus propGetInt(OfxPropertySetHandle handle, const char* name, int index, int* value) {
    return getOne<int>("propGetInt", handle, name, index, value);
}

OfxStatus propGetPointerN(OfxPropertySetHandle handle, const char* name, int count, void** values) {
    return getMany<void*>("propGetPointerN", handle, name, count, values);
}

OfxStatus propGetStringN(OfxPropertySetHandle handle, const char* name, int count, char** values) {
    return getMany<std::string>("propGetStringN", handle, name, count, values);
}

OfxStatus propGetDoubleN(OfxPropertySetHandle handle, const char* name, int count, double* values) {
    return getMany<double>("propGetDoubleN", handle, name, count, values);
}

OfxStatus propGetIntN(OfxPropertySetHandle handle, const char* name, int count, int* values) {
    return getMany<int>("propGetIntN", handle, name, count, values);
}

OfxStatus propReset(OfxPropertySetHandle handle, const char* name) {
    return guardSuiteCall("propReset", [&] {
        PropertyAccess access("propReset", handle, name);
        if (!access.requireWritable()) {
            return access.status();
        }
        access.property().reset();
        return kOfxStatOK;
    });
}

OfxStatus propGetDimension(OfxPropertySetHandle handle, const char* name, int* count) {
    return guardSuiteCall("propGetDimension", [&] {
        PropertyAccess access("propGetDimension", handle, name);
        if (!access.requirePointer(count)) {
            return access.status();
        }
        *count = access.property().dimension();
        return kOfxStatOK;
    });
}

} // namespace

const OfxPropertySuiteV1* propertySuite() {
    static const OfxPropertySuiteV1 suite = {
        propSetPointer, propSetString,  propSetDouble,   propSetInt,     propSetPointerN,
        propSetStringN, propSetDoubleN, propSetIntN,     propGetPointer, propGetString,
        propGetDouble,  propGetInt,     propGetPointerN, propGetStringN, propGetDoubleN,
        propGetIntN,    propReset,      propGetDimension};
    return &suite;
}

} // namespace ofxhost
