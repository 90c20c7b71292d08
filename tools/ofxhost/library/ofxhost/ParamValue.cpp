#include "ofxhost/ParamValue.h"

#include <charconv>
#include <cmath>

namespace ofxhost {

namespace {

// The shortest text that reads back as the same number.
std::string formatNumber(double number) {
    char digits[32];
    auto result = std::to_chars(digits, digits + sizeof digits, number);
    return std::string(digits, result.ptr);
}

} // namespace

ParamValue::ParamValue(Kind kind, std::vector<double> numbers, std::string text)
    : kind_(kind), numbers_(std::move(numbers)), text_(std::move(text)) {}

ParamValue::ParamValue(int value) : ParamValue(Kind::Integer, {static_cast<double>(value)}, {}) {}

ParamValue::ParamValue(double value) : ParamValue(Kind::Number, {value}, {}) {}

ParamValue::ParamValue(bool value) : ParamValue(Kind::Boolean, {value ? 1.0 : 0.0}, {}) {}

ParamValue::ParamValue(const char* text) : ParamValue(Kind::Text, {}, text) {}

ParamValue::ParamValue(std::string text) : ParamValue(Kind::Text, {}, std::move(text)) {}

ParamValue::ParamValue(std::initializer_list<double> components)
    : ParamValue(Kind::Tuple, components, {}) {}

ParamValue ParamValue::tuple(std::vector<double> components) {
    return ParamValue(Kind::Tuple, std::move(components), {});
}

int ParamValue::asInt() const {
    return numbers_.empty() ? 0 : static_cast<int>(std::lround(numbers_.front()));
}

double ParamValue::asDouble() const {
    return numbers_.empty() ? 0.0 : numbers_.front();
}

bool ParamValue::asBool() const {
    return !numbers_.empty() && numbers_.front() != 0.0;
}

std::string ParamValue::toString() const {
    switch (kind_) {
    case Kind::Text:
        return "\"" + text_ + "\"";
    case Kind::Boolean:
        return asBool() ? "true" : "false";
    case Kind::Tuple: {
        std::string text = "(";
        for (std::size_t index = 0; index < numbers_.size(); ++index) {
            text += (index == 0 ? "" : ", ") + formatNumber(numbers_[index]);
        }
        return text + ")";
    }
    case Kind::Integer:
    case Kind::Number:
        break;
    }
    return formatNumber(asDouble());
}

bool ParamValue::operator==(const ParamValue& other) const {
    return kind_ == other.kind_ && numbers_ == other.numbers_ && text_ == other.text_;
}

} // namespace ofxhost
