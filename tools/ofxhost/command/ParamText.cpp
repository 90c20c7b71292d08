#include "ParamText.h"

#include "ofxhost/Errors.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace ofxhost::command {

namespace {

std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t");
    std::size_t last = text.find_last_not_of(" \t");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool readInt(const std::string& text, int& value) {
    std::string number = trimmed(text);
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

bool readDouble(const std::string& text, double& value) {
    std::string number = trimmed(text);
    char* end = nullptr;
    double parsed = std::strtod(number.c_str(), &end);
    if (number.empty() || *end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    value = parsed;
    return true;
}

InvalidValue wrongText(const Param& param, const std::string& expected, const std::string& text) {
    return InvalidValue("parameter '" + param.name() + "' expects " + expected + ", not '" + text +
                        "'");
}

std::string optionList(const std::vector<std::string>& options) {
    std::string list;
    for (const std::string& option : options) {
        list += (list.empty() ? "" : ", ") + option;
    }
    return list;
}

ParamValue parseBoolean(const Param& param, const std::string& text) {
    std::string word = lowered(trimmed(text));
    if (word == "true" || word == "1" || word == "on") {
        return ParamValue(true);
    }
    if (word == "false" || word == "0" || word == "off") {
        return ParamValue(false);
    }
    throw wrongText(param, "true, false, 1, 0, on or off", text);
}

ParamValue parseChoice(const Param& param, const std::string& text) {
    int index = 0;
    if (readInt(text, index)) {
        return ParamValue(index);
    }
    std::vector<std::string> labels = param.properties().getStrings(kOfxParamPropChoiceOption);
    auto found = std::find(labels.begin(), labels.end(), text);
    if (found == labels.end()) {
        throw InvalidValue("parameter '" + param.name() + "' has no option '" + text +
                           "' (options: " + optionList(labels) + ")");
    }
    return ParamValue(static_cast<int>(found - labels.begin()));
}

ParamValue parseStrChoice(const Param& param, const std::string& text) {
    std::vector<std::string> values = param.properties().getStrings(kOfxParamPropChoiceEnum);
    if (std::find(values.begin(), values.end(), text) != values.end()) {
        return ParamValue(text);
    }
    std::vector<std::string> labels = param.properties().getStrings(kOfxParamPropChoiceOption);
    auto label = std::find(labels.begin(), labels.end(), text);
    std::size_t index = static_cast<std::size_t>(label - labels.begin());
    if (label == labels.end() || index >= values.size()) {
        throw InvalidValue("parameter '" + param.name() + "' has no option '" + text +
                           "' (options: " + optionList(values) + ")");
    }
    return ParamValue(values[index]);
}

ParamValue parseComponents(const Param& param, const std::string& text) {
    int count = componentCount(param.type());
    std::string expected = std::to_string(count) + " comma-separated " +
                           (isIntegral(param.type()) ? "integers" : "numbers");
    std::vector<double> components;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, ',')) {
        double component = 0.0;
        int whole = 0;
        bool read = isIntegral(param.type()) ? readInt(part, whole) : readDouble(part, component);
        if (!read) {
            throw wrongText(param, expected, text);
        }
        components.push_back(isIntegral(param.type()) ? whole : component);
    }
    if (static_cast<int>(components.size()) != count) {
        throw wrongText(param, expected, text);
    }
    return ParamValue::tuple(components);
}

} // namespace

ParamValue parseParamText(const Param& param, const std::string& text) {
    switch (param.type()) {
    case ParamType::Integer: {
        int value = 0;
        if (!readInt(text, value)) {
            throw wrongText(param, "an integer", text);
        }
        return ParamValue(value);
    }
    case ParamType::Double: {
        double value = 0.0;
        if (!readDouble(text, value)) {
            throw wrongText(param, "a number", text);
        }
        return ParamValue(value);
    }
    case ParamType::Boolean:
        return parseBoolean(param, text);
    case ParamType::Choice:
        return parseChoice(param, text);
    case ParamType::StrChoice:
        return parseStrChoice(param, text);
    case ParamType::String:
    case ParamType::Custom:
        return ParamValue(text);
    default:
        break;
    }
    if (componentCount(param.type()) > 0) {
        return parseComponents(param, text);
    }
    throw InvalidValue("parameter '" + param.name() + "' is a " + paramTypeLabel(param.type()) +
                       " and takes no value");
}

} // namespace ofxhost::command
