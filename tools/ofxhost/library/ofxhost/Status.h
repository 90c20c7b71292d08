#pragma once

#include <ofxCore.h>

#include <string>

namespace ofxhost {

// The standard's name of a status ("kOfxStatFailed"), or its number when it has none.
std::string statusName(OfxStatus status);

// Statuses that end an action successfully: OK, or "not trapped, do the default".
bool isActionSuccess(OfxStatus status);

} // namespace ofxhost
