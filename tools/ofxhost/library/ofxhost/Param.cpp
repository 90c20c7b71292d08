#include "ofxhost/Param.h"

#include "ofxhost/Errors.h"

#include <algorithm>
#include <cmath>

namespace ofxhost {

namespace {

std::string expectedKind(ParamType type) {
    switch (type) {
    case ParamType::Integer:
        return "an integer";
    case ParamType::Double:
        return "a number";
    case ParamType::Boolean:
        return "a boolean";
    case ParamType::Choice:
        return "an option index";
    case ParamType::StrChoice:
        return "an option";
    case ParamType::String:
    case ParamType::Custom:
        return "text";
    default:
        break;
    }
    return std::to_string(componentCount(type)) + (isIntegral(type) ? " integers" : " numbers");
}

bool isWhole(double number) {
    return std::isfinite(number) && number == std::floor(number);
}

bool kindFits(ParamType type, const ParamValue& value) {
    using Kind = ParamValue::Kind;
    switch (type) {
    case ParamType::Integer:
    case ParamType::Choice:
        return value.kind() == Kind::Integer;
    case ParamType::Double:
        return value.kind() == Kind::Integer || value.kind() == Kind::Number;
    case ParamType::Boolean:
        return value.kind() == Kind::Boolean ||
               (value.kind() == Kind::Integer && (value.asInt() == 0 || value.asInt() == 1));
    default:
        break;
    }
    if (holdsText(type)) {
        return value.kind() == Kind::Text;
    }
    const std::vector<double>& numbers = value.numbers();
    return value.kind() == Kind::Tuple &&
           static_cast<int>(numbers.size()) == componentCount(type) &&
           (!isIntegral(type) || std::all_of(numbers.begin(), numbers.end(), isWhole));
}

std::string formatRange(const std::vector<double>& low, const std::vector<double>& high) {
    if (low.size() == 1) {
        return "[" + ParamValue(low.front()).toString() + ", " +
               ParamValue(high.front()).toString() + "]";
    }
    return "[" + ParamValue::tuple(low).toString() + ", " + ParamValue::tuple(high).toString() +
           "]";
}

} // namespace

Param::Param(ParamSet& owner, ParamType type, std::string name, ParamRole role)
    : owner_(owner), name_(std::move(name)), type_(type), role_(role),
      properties_("parameter '" + name_ + "'") {
    declareParamProperties(properties_, type_, name_, role_);
    resetToDefault();
}

Param* Param::fromHandle(OfxParamHandle handle) {
    return HandleRegistry<Param>::find(handle);
}

StoredValue Param::defaultValue() const {
    StoredValue value;
    if (!holdsValue(type_)) {
        return value;
    }
    if (holdsText(type_)) {
        value.text = properties_.getString(kOfxParamPropDefault);
        if (type_ == ParamType::StrChoice && value.text.empty() &&
            properties_.dimension(kOfxParamPropChoiceEnum) > 0) {
            value.text = properties_.getString(kOfxParamPropChoiceEnum);
        }
        return value;
    }
    if (isIntegral(type_)) {
        for (int number : properties_.getInts(kOfxParamPropDefault)) {
            value.numbers.push_back(number);
        }
        return value;
    }
    value.numbers = properties_.getDoubles(kOfxParamPropDefault);
    return value;
}

void Param::resetToDefault() {
    curve_.clear();
    constant_ = defaultValue();
    keysChanged();
}

StoredValue Param::valueAt(double time) const {
    if (curve_.empty()) {
        return constant_;
    }
    StoredValue value;
    value.numbers = curve_.valueAt(time);
    if (isIntegral(type_)) {
        for (double& number : value.numbers) {
            number = std::floor(number + 0.5);
        }
    }
    return value;
}

void Param::setValue(const StoredValue& value, double time) {
    if (curve_.empty()) {
        constant_ = value;
        return;
    }
    curve_.setKey(time, value.numbers);
}

void Param::setValueAtTime(const StoredValue& value, double time) {
    if (!isAnimatable(type_) || properties_.getInt(kOfxParamPropAnimates) == 0) {
        constant_ = value;
        return;
    }
    curve_.setKey(time, value.numbers);
    keysChanged();
}

bool Param::deleteKey(double time) {
    if (curve_.keyCount() == 1 && curve_.keyIndex(time, 0)) {
        constant_ = valueAt(time);
    }
    bool deleted = curve_.deleteKey(time);
    keysChanged();
    return deleted;
}

void Param::deleteAllKeys(double time) {
    if (!curve_.empty()) {
        constant_ = valueAt(time);
    }
    curve_.clear();
    keysChanged();
}

void Param::copyFrom(const Param& source, double offset, const OfxRangeD* range) {
    constant_ = source.constant_;
    curve_.clear();
    for (const auto& [time, components] : source.curve_.keys()) {
        if (range == nullptr || (time >= range->min && time <= range->max)) {
            curve_.setKey(time + offset, components);
        }
    }
    keysChanged();
}

void Param::keysChanged() {
    if (properties_.has(kOfxParamPropIsAnimating)) {
        properties_.setInt(kOfxParamPropIsAnimating, curve_.empty() ? 0 : 1);
    }
}

ParamValue Param::toParamValue(const StoredValue& value) const {
    if (!holdsValue(type_)) {
        throw InvalidValue("parameter '" + name_ + "' is a " + paramTypeLabel(type_) +
                           " and holds no value");
    }
    if (holdsText(type_)) {
        return ParamValue(value.text);
    }
    switch (type_) {
    case ParamType::Integer:
    case ParamType::Choice:
        return ParamValue(static_cast<int>(value.numbers.front()));
    case ParamType::Boolean:
        return ParamValue(value.numbers.front() != 0.0);
    case ParamType::Double:
        return ParamValue(value.numbers.front());
    default:
        return ParamValue::tuple(value.numbers);
    }
}

StoredValue Param::acceptUserValue(const ParamValue& value) const {
    if (!holdsValue(type_)) {
        throw InvalidValue("parameter '" + name_ + "' is a " + paramTypeLabel(type_) +
                           " and holds no value");
    }
    if (!kindFits(type_, value)) {
        throw InvalidValue("parameter '" + name_ + "' takes " + expectedKind(type_) + ", not " +
                           value.toString());
    }
    StoredValue stored;
    if (holdsText(type_)) {
        stored.text = value.text();
    } else {
        stored.numbers = value.numbers();
    }
    if (type_ == ParamType::Choice || type_ == ParamType::StrChoice) {
        checkOption(stored);
    } else if (hasRange(type_)) {
        checkRange(stored.numbers);
    }
    return stored;
}

void Param::checkRange(const std::vector<double>& numbers) const {
    std::vector<double> low;
    std::vector<double> high;
    if (isIntegral(type_)) {
        for (int bound : properties_.getInts(kOfxParamPropMin)) {
            low.push_back(bound);
        }
        for (int bound : properties_.getInts(kOfxParamPropMax)) {
            high.push_back(bound);
        }
    } else {
        low = properties_.getDoubles(kOfxParamPropMin);
        high = properties_.getDoubles(kOfxParamPropMax);
    }
    for (std::size_t component = 0; component < numbers.size(); ++component) {
        if (numbers[component] < low[component] || numbers[component] > high[component]) {
            ParamValue given =
                numbers.size() == 1 ? ParamValue(numbers.front()) : ParamValue::tuple(numbers);
            throw InvalidValue("value " + given.toString() + " of parameter '" + name_ +
                               "' is outside its range " + formatRange(low, high));
        }
    }
}

void Param::checkOption(const StoredValue& value) const {
    if (type_ == ParamType::Choice) {
        int count = properties_.dimension(kOfxParamPropChoiceOption);
        int index = static_cast<int>(value.numbers.front());
        if (index < 0 || index >= count) {
            throw InvalidValue("parameter '" + name_ + "' has " + std::to_string(count) +
                               " options, index " + std::to_string(index) + " given");
        }
        return;
    }
    std::vector<std::string> options = properties_.getStrings(kOfxParamPropChoiceEnum);
    if (std::find(options.begin(), options.end(), value.text) == options.end()) {
        throw InvalidValue("\"" + value.text + "\" is not an option of parameter '" + name_ + "'");
    }
}

} // namespace ofxhost
