#pragma once

#include "ofxhost/ParamType.h"

#include <string>

namespace ofxhost {

class PropertySet;

// A parameter descriptor is written by the plug-in while it describes itself; on an instance
// the plug-in may only change what the standard lets it change (labels, hint, enabled, secret,
// default, ranges, options, ...).
enum class ParamRole { Descriptor, Instance };

// Declares every property of a parameter of this type, with the standard's defaults.
void declareParamProperties(PropertySet& properties, ParamType type, const std::string& name,
                            ParamRole role);

} // namespace ofxhost
