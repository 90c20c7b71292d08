#pragma once

#include "ofxhost/HandleRegistry.h"
#include "ofxhost/Property.h"

#include <ofxCore.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ofxhost {

// A named, typed set of properties, handed to plug-ins as an OfxPropertySetHandle. The host
// declares every property a set may hold; plug-ins reach them through the property suite, under
// the rules of each property. The accessors here are the host's own, with full rights: using
// them on an undeclared property or with the wrong type is a host bug (std::logic_error).
class PropertySet {
public:
    // `description` names the set in error reports ("effect instance", "clip 'Source'").
    explicit PropertySet(std::string description);

    PropertySet(const PropertySet&) = delete;
    PropertySet& operator=(const PropertySet&) = delete;

    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    static PropertySet* fromHandle(OfxPropertySetHandle handle);

    const std::string& description() const { return description_; }

    Property& declare(PropertyDeclaration declaration);
    bool has(const std::string& name) const { return index_.count(name) != 0; }
    Property* find(const std::string& name);
    const Property* find(const std::string& name) const;
    // In declaration order.
    std::vector<const Property*> properties() const;

    // Copies the values of every property both sets declare, except the names listed.
    void copyValuesFrom(const PropertySet& other, const std::vector<std::string>& except = {});

    int dimension(const std::string& name) const;
    std::string getString(const std::string& name, int index = 0) const;
    std::vector<std::string> getStrings(const std::string& name) const;
    int getInt(const std::string& name, int index = 0) const;
    std::vector<int> getInts(const std::string& name) const;
    double getDouble(const std::string& name, int index = 0) const;
    std::vector<double> getDoubles(const std::string& name) const;
    void* getPointer(const std::string& name, int index = 0) const;

    void setString(const std::string& name, std::string value, int index = 0);
    void setStrings(const std::string& name, const std::vector<std::string>& values);
    void setInt(const std::string& name, int value, int index = 0);
    void setInts(const std::string& name, const std::vector<int>& values);
    void setDouble(const std::string& name, double value, int index = 0);
    void setDoubles(const std::string& name, const std::vector<double>& values);
    void setPointer(const std::string& name, void* value, int index = 0);

private:
    const Property& require(const std::string& name, PropertyType type) const;
    Property& require(const std::string& name, PropertyType type);
    void write(const std::string& name, int index, PropertyValue value);
    void writeAll(const std::string& name, PropertyType type, std::vector<PropertyValue> values);

    std::string description_;
    std::vector<std::unique_ptr<Property>> properties_;
    std::unordered_map<std::string, std::size_t> index_;
    HandleRegistration<PropertySet> registration_{this, this};
};

} // namespace ofxhost
