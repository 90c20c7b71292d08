#include "vorCommon/PresetNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

namespace VOR {

namespace {

constexpr int kPresetDecimals = 6;

// The white space of the C locale, which std::stoi and std::stof skip.
bool isWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The text from its first character that is not white space, past a '+' sign, which
// std::from_chars does not take. A '-' stays: std::from_chars reads it.
const char* numberStart(const std::string& text) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    while (begin != end && isWhiteSpace(*begin)) {
        ++begin;
    }
    if (begin != end && *begin == '+' && begin + 1 != end && *(begin + 1) != '-') {
        ++begin;
    }
    return begin;
}

} // namespace

std::string presetDoubleText(double value) {
    // Enough for the six decimals of the largest double and its sign.
    char buffer[400];
    const std::to_chars_result written = std::to_chars(buffer, buffer + sizeof buffer, value,
                                                       std::chars_format::fixed, kPresetDecimals);
    return std::string(buffer, written.ptr);
}

std::optional<float> presetFloatValue(const std::string& text) {
    if (text.empty()) {
        return 0.0f;
    }
    const char* begin = numberStart(text);
    const char* end = text.data() + text.size();
    float value = 0.0f;
    const std::from_chars_result read = std::from_chars(begin, end, value);
    if (read.ec != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> presetIntegerValue(const std::string& text) {
    const char* end = text.data() + text.size();
    std::int32_t value = 0;
    const std::from_chars_result read = std::from_chars(numberStart(text), end, value);
    if (read.ec != std::errc()) {
        return std::nullopt;
    }
    for (const char* rest = read.ptr; rest != end; ++rest) {
        if (!isWhiteSpace(*rest)) {
            return std::nullopt;
        }
    }
    return value;
}

std::optional<bool> presetSwitchValue(const std::string& text) {
    const auto equalsIgnoringCase = [&text](const std::string& word) {
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(), [](char a, char b) {
                   return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
               });
    };
    if (equalsIgnoringCase("true")) {
        return true;
    }
    if (equalsIgnoringCase("false")) {
        return false;
    }
    return std::nullopt;
}

std::int32_t presetVersionNumber(const std::string& text) {
    const char* begin = numberStart(text);
    const char* end = text.data() + text.size();
    std::int32_t value = 0;
    const std::from_chars_result read = std::from_chars(begin, end, value);
    if (read.ec == std::errc::invalid_argument) {
        throw std::invalid_argument("invalid stoi argument");
    }
    if (read.ec == std::errc::result_out_of_range) {
        throw std::out_of_range("stoi argument out of range");
    }
    return value;
}

} // namespace VOR
