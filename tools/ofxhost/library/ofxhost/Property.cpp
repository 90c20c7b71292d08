#include "ofxhost/Property.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace ofxhost {

namespace {

template <typename T> std::vector<PropertyValue> toValues(const std::vector<T>& values) {
    return std::vector<PropertyValue>(values.begin(), values.end());
}

PropertyValue zeroOf(PropertyType type) {
    switch (type) {
    case PropertyType::Pointer:
        return static_cast<void*>(nullptr);
    case PropertyType::String:
        return std::string();
    case PropertyType::Double:
        return 0.0;
    case PropertyType::Int:
        break;
    }
    return 0;
}

PropertySpec makeSpec(std::string name, PropertyType type, int dimension,
                      std::vector<PropertyValue> defaults) {
    PropertySpec spec;
    spec.name = std::move(name);
    spec.type = type;
    spec.dimension = dimension;
    spec.defaults = std::move(defaults);
    return spec;
}

PropertyCheck refusal(OfxStatus status, std::string detail) {
    return PropertyCheck{status, std::move(detail)};
}

} // namespace

const char* propertyTypeName(PropertyType type) {
    switch (type) {
    case PropertyType::Pointer:
        return "pointer";
    case PropertyType::String:
        return "string";
    case PropertyType::Double:
        return "double";
    case PropertyType::Int:
        break;
    }
    return "int";
}

PropertySpec stringProperty(std::string name, std::vector<std::string> defaults, int dimension) {
    return makeSpec(std::move(name), PropertyType::String, dimension, toValues(defaults));
}

PropertySpec enumProperty(std::string name, std::vector<std::string> defaults,
                          std::vector<std::string> allowed, int dimension) {
    PropertySpec spec = stringProperty(std::move(name), std::move(defaults), dimension);
    spec.allowedValues = std::move(allowed);
    return spec;
}

PropertySpec intProperty(std::string name, std::vector<int> defaults, int dimension) {
    return makeSpec(std::move(name), PropertyType::Int, dimension, toValues(defaults));
}

PropertySpec boolProperty(std::string name, int defaultValue) {
    PropertySpec spec = intProperty(std::move(name), {defaultValue});
    spec.boolean = true;
    return spec;
}

PropertySpec doubleProperty(std::string name, std::vector<double> defaults, int dimension) {
    return makeSpec(std::move(name), PropertyType::Double, dimension, toValues(defaults));
}

PropertySpec pointerProperty(std::string name) {
    return makeSpec(std::move(name), PropertyType::Pointer, 1, {static_cast<void*>(nullptr)});
}

PropertySpec pluginWritable(PropertySpec spec) {
    spec.writer = Writer::Plugin;
    return spec;
}

Property::Property(PropertySpec spec) : spec_(std::move(spec)) {
    reset();
}

PropertyCheck Property::checkType(PropertyType requested) const {
    if (requested != spec_.type) {
        return refusal(kOfxStatErrUnknown, spec_.name + " is a " + propertyTypeName(spec_.type) +
                                               " property, not " + propertyTypeName(requested));
    }
    return {};
}

PropertyCheck Property::checkRead(int index) const {
    if (index < 0 || index >= dimension()) {
        return refusal(kOfxStatErrBadIndex, spec_.name + " has " + std::to_string(dimension()) +
                                                " values, index " + std::to_string(index) +
                                                " asked");
    }
    return {};
}

PropertyCheck Property::checkReadCount(int count) const {
    if (count < 0 || count > dimension()) {
        return refusal(kOfxStatErrBadIndex, spec_.name + " has " + std::to_string(dimension()) +
                                                " values, " + std::to_string(count) + " asked");
    }
    return {};
}

PropertyCheck Property::checkValue(const PropertyValue& value) const {
    PropertyCheck type = checkType(static_cast<PropertyType>(value.index()));
    if (!type.ok()) {
        return type;
    }
    if (spec_.boolean) {
        int number = std::get<int>(value);
        if (number != 0 && number != 1) {
            return refusal(kOfxStatErrValue,
                           spec_.name + " is a boolean, " + std::to_string(number) + " given");
        }
    }
    if (!spec_.allowedValues.empty()) {
        const std::string& text = std::get<std::string>(value);
        if (std::find(spec_.allowedValues.begin(), spec_.allowedValues.end(), text) ==
            spec_.allowedValues.end()) {
            return refusal(kOfxStatErrValue, "\"" + text + "\" is not a value of " + spec_.name);
        }
    }
    return {};
}

PropertyCheck Property::checkWrite(int index, const PropertyValue& value) const {
    PropertyCheck valueCheck = checkValue(value);
    if (!valueCheck.ok()) {
        return valueCheck;
    }
    if (index < 0 || (!isVariable() && index >= spec_.dimension)) {
        return refusal(kOfxStatErrBadIndex, spec_.name + " has " + std::to_string(spec_.dimension) +
                                                " values, index " + std::to_string(index) +
                                                " written");
    }
    return {};
}

PropertyCheck Property::checkWriteCount(const std::vector<PropertyValue>& values) const {
    if (!isVariable() && static_cast<int>(values.size()) > spec_.dimension) {
        return refusal(kOfxStatErrBadIndex, spec_.name + " has " + std::to_string(spec_.dimension) +
                                                " values, " + std::to_string(values.size()) +
                                                " written");
    }
    for (const PropertyValue& value : values) {
        PropertyCheck valueCheck = checkValue(value);
        if (!valueCheck.ok()) {
            return valueCheck;
        }
    }
    return {};
}

std::string Property::valuesText() const {
    std::string text;
    for (const PropertyValue& value : values_) {
        if (!text.empty()) {
            text += ", ";
        }
        switch (spec_.type) {
        case PropertyType::String:
            text += std::get<std::string>(value);
            break;
        case PropertyType::Int:
            text += std::to_string(std::get<int>(value));
            break;
        case PropertyType::Double: {
            char digits[32];
            auto result = std::to_chars(digits, digits + sizeof digits, std::get<double>(value));
            text.append(digits, result.ptr);
            break;
        }
        case PropertyType::Pointer: {
            void* pointer = std::get<void*>(value);
            char address[32] = "null";
            if (pointer != nullptr) {
                std::snprintf(address, sizeof address, "%p", pointer);
            }
            text += address;
            break;
        }
        }
    }
    return text;
}

void Property::write(int index, PropertyValue value) {
    if (index >= dimension()) {
        values_.resize(index + 1, zeroOf(spec_.type));
    }
    values_[index] = std::move(value);
}

void Property::writeAll(std::vector<PropertyValue> values) {
    if (isVariable()) {
        values_ = std::move(values);
        return;
    }
    std::move(values.begin(), values.end(), values_.begin());
}

void Property::reset() {
    values_ = spec_.defaults;
    if (!isVariable()) {
        values_.resize(spec_.dimension, zeroOf(spec_.type));
    }
}

} // namespace ofxhost
