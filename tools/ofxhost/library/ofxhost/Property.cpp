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

PropertyDeclaration makeSpec(std::string name, PropertyType type, int dimension,
                             std::vector<PropertyValue> defaults) {
    PropertyDeclaration declaration;
    declaration.name = std::move(name);
    declaration.type = type;
    declaration.dimension = dimension;
    declaration.defaults = std::move(defaults);
    return declaration;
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

PropertyDeclaration stringProperty(std::string name, std::vector<std::string> defaults,
                                   int dimension) {
    return makeSpec(std::move(name), PropertyType::String, dimension, toValues(defaults));
}

PropertyDeclaration enumProperty(std::string name, std::vector<std::string> defaults,
                                 std::vector<std::string> allowed, int dimension) {
    PropertyDeclaration declaration =
        stringProperty(std::move(name), std::move(defaults), dimension);
    declaration.allowedValues = std::move(allowed);
    return declaration;
}

PropertyDeclaration intProperty(std::string name, std::vector<int> defaults, int dimension) {
    return makeSpec(std::move(name), PropertyType::Int, dimension, toValues(defaults));
}

PropertyDeclaration boolProperty(std::string name, int defaultValue) {
    PropertyDeclaration declaration = intProperty(std::move(name), {defaultValue});
    declaration.boolean = true;
    return declaration;
}

PropertyDeclaration doubleProperty(std::string name, std::vector<double> defaults, int dimension) {
    return makeSpec(std::move(name), PropertyType::Double, dimension, toValues(defaults));
}

PropertyDeclaration pointerProperty(std::string name) {
    return makeSpec(std::move(name), PropertyType::Pointer, 1, {static_cast<void*>(nullptr)});
}

PropertyDeclaration pluginWritable(PropertyDeclaration declaration) {
    declaration.writer = Writer::Plugin;
    return declaration;
}

Property::Property(PropertyDeclaration declaration) : declaration_(std::move(declaration)) {
    reset();
}

PropertyCheck Property::checkType(PropertyType requested) const {
    if (requested != declaration_.type) {
        return refusal(kOfxStatErrUnknown, declaration_.name + " is a " +
                                               propertyTypeName(declaration_.type) +
                                               " property, not " + propertyTypeName(requested));
    }
    return {};
}

PropertyCheck Property::checkRead(int index) const {
    if (index < 0 || index >= dimension()) {
        return refusal(kOfxStatErrBadIndex, declaration_.name + " has " +
                                                std::to_string(dimension()) + " values, index " +
                                                std::to_string(index) + " asked");
    }
    return {};
}

PropertyCheck Property::checkReadCount(int count) const {
    if (count < 0 || count > dimension()) {
        return refusal(kOfxStatErrBadIndex, declaration_.name + " has " +
                                                std::to_string(dimension()) + " values, " +
                                                std::to_string(count) + " asked");
    }
    return {};
}

PropertyCheck Property::checkValue(const PropertyValue& value) const {
    PropertyCheck type = checkType(static_cast<PropertyType>(value.index()));
    if (!type.ok()) {
        return type;
    }
    if (declaration_.boolean) {
        int number = std::get<int>(value);
        if (number != 0 && number != 1) {
            return refusal(kOfxStatErrValue, declaration_.name + " is a boolean, " +
                                                 std::to_string(number) + " given");
        }
    }
    if (!declaration_.allowedValues.empty()) {
        const std::string& text = std::get<std::string>(value);
        if (std::find(declaration_.allowedValues.begin(), declaration_.allowedValues.end(), text) ==
            declaration_.allowedValues.end()) {
            return refusal(kOfxStatErrValue,
                           "\"" + text + "\" is not a value of " + declaration_.name);
        }
    }
    return {};
}

PropertyCheck Property::checkWrite(int index, const PropertyValue& value) const {
    PropertyCheck valueCheck = checkValue(value);
    if (!valueCheck.ok()) {
        return valueCheck;
    }
    if (index < 0 || (!isVariable() && index >= declaration_.dimension)) {
        return refusal(kOfxStatErrBadIndex,
                       declaration_.name + " has " + std::to_string(declaration_.dimension) +
                           " values, index " + std::to_string(index) + " written");
    }
    return {};
}

PropertyCheck Property::checkWriteCount(const std::vector<PropertyValue>& values) const {
    if (!isVariable() && static_cast<int>(values.size()) > declaration_.dimension) {
        return refusal(kOfxStatErrBadIndex,
                       declaration_.name + " has " + std::to_string(declaration_.dimension) +
                           " values, " + std::to_string(values.size()) + " written");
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
        switch (declaration_.type) {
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
        values_.resize(index + 1, zeroOf(declaration_.type));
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
    values_ = declaration_.defaults;
    if (!isVariable()) {
        values_.resize(declaration_.dimension, zeroOf(declaration_.type));
    }
}

} // namespace ofxhost
