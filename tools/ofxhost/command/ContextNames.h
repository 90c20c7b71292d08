#pragma once

#include "ofxhost/Plugin.h"

#include <string>

namespace ofxhost::command {

// "filter" and "general" on the command line; the standard's names inside the host.
std::string contextFromShortName(const std::string& shortName);
std::string shortContextName(const std::string& context);

// The context asked for when the plug-in was described in it (HostError otherwise); without one
// asked for, filter when the plug-in has it, else its first.
std::string chooseContext(const Plugin& plugin, const std::string& requested);

} // namespace ofxhost::command
