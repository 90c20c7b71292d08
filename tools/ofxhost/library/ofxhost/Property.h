#pragma once

#include <ofxCore.h>

#include <string>
#include <variant>
#include <vector>

namespace ofxhost {

// The order matches PropertyValue's alternatives.
enum class PropertyType { Pointer, String, Double, Int };

const char* propertyTypeName(PropertyType type);

using PropertyValue = std::variant<void*, std::string, double, int>;

// Who may write a property: the host only, or the plug-in as well.
enum class Writer { Host, Plugin };

// A property as the host declares it on a property set.
struct PropertyDeclaration {
    std::string name;
    PropertyType type = PropertyType::Int;
    int dimension = 1; // 0: any number of values
    std::vector<PropertyValue> defaults;
    Writer writer = Writer::Host;
    bool boolean = false;                   // an int property holding 0 or 1
    std::vector<std::string> allowedValues; // for enumerated string properties; empty: any text
};

// Declarations written by the host only; `dimension` 0 takes any number of values.
PropertyDeclaration stringProperty(std::string name, std::vector<std::string> defaults,
                                   int dimension = 1);
PropertyDeclaration enumProperty(std::string name, std::vector<std::string> defaults,
                                 std::vector<std::string> allowed, int dimension = 1);
PropertyDeclaration intProperty(std::string name, std::vector<int> defaults, int dimension = 1);
PropertyDeclaration boolProperty(std::string name, int defaultValue);
PropertyDeclaration doubleProperty(std::string name, std::vector<double> defaults,
                                   int dimension = 1);
PropertyDeclaration pointerProperty(std::string name);

// The same declaration, written by the plug-in as well.
PropertyDeclaration pluginWritable(PropertyDeclaration declaration);

// The outcome of checking an access against a property's rules: the standard's status and,
// when refused, what was wrong.
struct PropertyCheck {
    OfxStatus status = kOfxStatOK;
    std::string detail;

    bool ok() const { return status == kOfxStatOK; }
};

class Property {
public:
    explicit Property(PropertyDeclaration declaration);

    const PropertyDeclaration& declaration() const { return declaration_; }
    const std::string& name() const { return declaration_.name; }
    PropertyType type() const { return declaration_.type; }
    bool isVariable() const { return declaration_.dimension == 0; }
    int dimension() const { return static_cast<int>(values_.size()); }
    const PropertyValue& value(int index) const { return values_.at(index); }
    const std::vector<PropertyValue>& values() const { return values_; }
    // The values as text joined with ", ": pointers as "null" or an address.
    std::string valuesText() const;

    // The rules of reads and writes, shared by the host's own accessors and the property suite.
    PropertyCheck checkType(PropertyType requested) const;
    PropertyCheck checkRead(int index) const;
    PropertyCheck checkReadCount(int count) const;
    PropertyCheck checkWrite(int index, const PropertyValue& value) const;
    PropertyCheck checkWriteCount(const std::vector<PropertyValue>& values) const;

    // Writes after a successful check: at an index (a variable property grows to reach it), or
    // all values at once (a fixed property keeps its values past the given ones).
    void write(int index, PropertyValue value);
    void writeAll(std::vector<PropertyValue> values);
    void reset();

private:
    PropertyCheck checkValue(const PropertyValue& value) const;

    PropertyDeclaration declaration_;
    std::vector<PropertyValue> values_;
};

} // namespace ofxhost
