#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace VOR {

// The number texts of preset files. They never depend on the process locale: a host may run
// with a decimal comma, and the files must read the same everywhere.

// A double as "%f" writes it in the C locale: fixed notation with six decimals.
std::string presetDoubleText(double value);

// The float a double member stands for: leading white space and a sign, then the number;
// characters after it are ignored, and the empty text is 0. Nothing when the text does not begin
// with a number or names no finite float (NaN, infinities, or outside the float range).
std::optional<float> presetFloatValue(const std::string& text);

// The integer an integer or choice member stands for: the whole text, past white space around
// it, is an optional sign and digits that fit in 32 bits. Nothing for any other text, such as
// "3.5", "12abc", the empty text or a number beyond 32 bits.
std::optional<std::int32_t> presetIntegerValue(const std::string& text);

// The state a switch member stands for: "true" or "false" in any letter case. Nothing for any
// other text, such as "yes", "1" or " true".
std::optional<bool> presetSwitchValue(const std::string& text);

// A version number read like std::stoi: leading white space, an optional sign and digits;
// characters after them are ignored. Throws std::invalid_argument "invalid stoi argument" for
// text without digits and std::out_of_range "stoi argument out of range" beyond 32 bits.
std::int32_t presetVersionNumber(const std::string& text);

} // namespace VOR
