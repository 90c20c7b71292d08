#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace ofxhost {

// A parameter value as the host's C++ API passes it: one int, double or bool, text, or a tuple of
// numbers (2D, 3D, RGB, RGBA). The instance checks it against the parameter's type.
class ParamValue {
public:
    enum class Kind { Integer, Number, Boolean, Text, Tuple };

    ParamValue(int value);
    ParamValue(double value);
    ParamValue(bool value);
    ParamValue(const char* text);
    ParamValue(std::string text);
    ParamValue(std::initializer_list<double> components);
    static ParamValue tuple(std::vector<double> components);

    Kind kind() const { return kind_; }
    // Integer, number and boolean values have one number; tuples have one per component.
    const std::vector<double>& numbers() const { return numbers_; }
    const std::string& text() const { return text_; }

    int asInt() const;
    double asDouble() const;
    bool asBool() const;

    // For messages: 3, 0.5, true, "text", (1, 0.5, 0).
    std::string toString() const;

    bool operator==(const ParamValue& other) const;
    bool operator!=(const ParamValue& other) const { return !(*this == other); }

private:
    ParamValue(Kind kind, std::vector<double> numbers, std::string text);

    Kind kind_;
    std::vector<double> numbers_;
    std::string text_;
};

} // namespace ofxhost
