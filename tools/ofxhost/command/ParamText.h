#pragma once

#include "ofxhost/Param.h"
#include "ofxhost/ParamValue.h"

#include <string>

namespace ofxhost::command {

// The value a --set text stands for, by the parameter's type: numbers, booleans (true/false,
// 1/0, on/off), choice option labels or indices, string-choice option values or labels, text,
// and comma-separated components. Throws InvalidValue naming what is wrong; the instance then
// checks ranges and options when the value is set.
ParamValue parseParamText(const Param& param, const std::string& text);

} // namespace ofxhost::command
