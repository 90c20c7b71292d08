#include "ofxhost/PropertySet.h"

#include <algorithm>
#include <stdexcept>

namespace ofxhost {

namespace {

template <typename T> std::vector<T> valuesAs(const Property& property) {
    std::vector<T> values;
    values.reserve(property.values().size());
    for (const PropertyValue& value : property.values()) {
        values.push_back(std::get<T>(value));
    }
    return values;
}

template <typename T> std::vector<PropertyValue> toValues(const std::vector<T>& values) {
    return std::vector<PropertyValue>(values.begin(), values.end());
}

} // namespace

PropertySet::PropertySet(std::string description) : description_(std::move(description)) {}

PropertySet* PropertySet::fromHandle(OfxPropertySetHandle handle) {
    return HandleRegistry<PropertySet>::find(handle);
}

Property& PropertySet::declare(PropertyDeclaration declaration) {
    if (has(declaration.name)) {
        throw std::logic_error(declaration.name + " declared twice on " + description_);
    }
    index_[declaration.name] = properties_.size();
    properties_.push_back(std::make_unique<Property>(std::move(declaration)));
    return *properties_.back();
}

Property* PropertySet::find(const std::string& name) {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : properties_[found->second].get();
}

const Property* PropertySet::find(const std::string& name) const {
    auto found = index_.find(name);
    return found == index_.end() ? nullptr : properties_[found->second].get();
}

std::vector<const Property*> PropertySet::properties() const {
    std::vector<const Property*> all;
    all.reserve(properties_.size());
    for (const auto& property : properties_) {
        all.push_back(property.get());
    }
    return all;
}

void PropertySet::copyValuesFrom(const PropertySet& other, const std::vector<std::string>& except) {
    for (const auto& source : other.properties_) {
        Property* target = find(source->name());
        if (target == nullptr || target->type() != source->type() ||
            std::find(except.begin(), except.end(), source->name()) != except.end()) {
            continue;
        }
        if (target->isVariable()) {
            target->writeAll(source->values());
            continue;
        }
        for (int index = 0; index < std::min(target->dimension(), source->dimension()); ++index) {
            target->write(index, source->value(index));
        }
    }
}

const Property& PropertySet::require(const std::string& name, PropertyType type) const {
    const Property* property = find(name);
    if (property == nullptr) {
        throw std::logic_error(name + " is not declared on " + description_);
    }
    PropertyCheck check = property->checkType(type);
    if (!check.ok()) {
        throw std::logic_error(check.detail + " (" + description_ + ")");
    }
    return *property;
}

Property& PropertySet::require(const std::string& name, PropertyType type) {
    return const_cast<Property&>(static_cast<const PropertySet*>(this)->require(name, type));
}

int PropertySet::dimension(const std::string& name) const {
    const Property* property = find(name);
    if (property == nullptr) {
        throw std::logic_error(name + " is not declared on " + description_);
    }
    return property->dimension();
}

std::string PropertySet::getString(const std::string& name, int index) const {
    return std::get<std::string>(require(name, PropertyType::String).value(index));
}

std::vector<std::string> PropertySet::getStrings(const std::string& name) const {
    return valuesAs<std::string>(require(name, PropertyType::String));
}

int PropertySet::getInt(const std::string& name, int index) const {
    return std::get<int>(require(name, PropertyType::Int).value(index));
}

std::vector<int> PropertySet::getInts(const std::string& name) const {
    return valuesAs<int>(require(name, PropertyType::Int));
}

double PropertySet::getDouble(const std::string& name, int index) const {
    return std::get<double>(require(name, PropertyType::Double).value(index));
}

std::vector<double> PropertySet::getDoubles(const std::string& name) const {
    return valuesAs<double>(require(name, PropertyType::Double));
}

void* PropertySet::getPointer(const std::string& name, int index) const {
    return std::get<void*>(require(name, PropertyType::Pointer).value(index));
}

void PropertySet::write(const std::string& name, int index, PropertyValue value) {
    Property& property = require(name, static_cast<PropertyType>(value.index()));
    PropertyCheck check = property.checkWrite(index, value);
    if (!check.ok()) {
        throw std::logic_error(check.detail + " (" + description_ + ")");
    }
    property.write(index, std::move(value));
}

void PropertySet::writeAll(const std::string& name, PropertyType type,
                           std::vector<PropertyValue> values) {
    Property& property = require(name, type);
    PropertyCheck check = property.checkWriteCount(values);
    if (!check.ok()) {
        throw std::logic_error(check.detail + " (" + description_ + ")");
    }
    property.writeAll(std::move(values));
}

void PropertySet::setString(const std::string& name, std::string value, int index) {
    write(name, index, std::move(value));
}

void PropertySet::setStrings(const std::string& name, const std::vector<std::string>& values) {
    writeAll(name, PropertyType::String, toValues(values));
}

void PropertySet::setInt(const std::string& name, int value, int index) {
    write(name, index, value);
}

void PropertySet::setInts(const std::string& name, const std::vector<int>& values) {
    writeAll(name, PropertyType::Int, toValues(values));
}

void PropertySet::setDouble(const std::string& name, double value, int index) {
    write(name, index, value);
}

void PropertySet::setDoubles(const std::string& name, const std::vector<double>& values) {
    writeAll(name, PropertyType::Double, toValues(values));
}

void PropertySet::setPointer(const std::string& name, void* value, int index) {
    write(name, index, value);
}

} // namespace ofxhost
