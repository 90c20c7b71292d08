#pragma once

#include "ofxhost/AnimationCurve.h"
#include "ofxhost/HandleRegistry.h"
#include "ofxhost/ParamProperties.h"
#include "ofxhost/ParamType.h"
#include "ofxhost/ParamValue.h"
#include "ofxhost/PropertySet.h"

#include <ofxParam.h>

#include <string>
#include <vector>

namespace ofxhost {

class ParamSet;

// A value as a parameter keeps it: numbers (ints stored exactly as doubles) or text.
struct StoredValue {
    std::vector<double> numbers;
    std::string text;

    bool operator==(const StoredValue& other) const {
        return numbers == other.numbers && text == other.text;
    }
    bool operator!=(const StoredValue& other) const { return !(*this == other); }
};

// A parameter of a descriptor (its properties) or of an instance (its properties and value,
// with keyframes for numeric types).
class Param {
public:
    Param(ParamSet& owner, ParamType type, std::string name, ParamRole role);

    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    static Param* fromHandle(OfxParamHandle handle);

    ParamSet& owner() { return owner_; }
    const std::string& name() const { return name_; }
    ParamType type() const { return type_; }
    ParamRole role() const { return role_; }
    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }

    // The value at a time: interpolated between keys when there are any (rounded for integer
    // kinds), the constant value otherwise.
    StoredValue valueAt(double time) const;
    // Without keys, the constant value; with keys, a key at `time`.
    void setValue(const StoredValue& value, double time);
    // A key at `time` for animatable types; the constant value for the others.
    void setValueAtTime(const StoredValue& value, double time);
    void resetToDefault();
    // What OfxParamPropDefault holds now (for a string choice without one, its first option).
    StoredValue defaultValue() const;
    // The text of a text-valued parameter, in storage that lives until the value changes.
    const std::string& text() const { return constant_.text; }

    const AnimationCurve& curve() const { return curve_; }
    // Without keys the value stays where the curve was: at the deleted last key, or at `time`.
    bool deleteKey(double time);
    void deleteAllKeys(double time);
    // Takes the other parameter's value and its keys (inside `range` when given), shifted.
    void copyFrom(const Param& source, double offset, const OfxRangeD* range);

    // The C++ API's view of a stored value, and the checks a user edit goes through: the kind of
    // value, the range, the options. Throws InvalidValue.
    ParamValue toParamValue(const StoredValue& value) const;
    StoredValue acceptUserValue(const ParamValue& value) const;

private:
    void checkRange(const std::vector<double>& numbers) const;
    void checkOption(const StoredValue& value) const;
    // Keeps OfxParamPropIsAnimating in step with the keys.
    void keysChanged();

    ParamSet& owner_;
    std::string name_;
    ParamType type_;
    ParamRole role_;
    PropertySet properties_;
    StoredValue constant_;
    AnimationCurve curve_;
    HandleRegistration<Param> registration_{this, this};
};

} // namespace ofxhost
