#pragma once

#include "ofxhost/ParamValue.h"
#include "ofxhost/Plugin.h"
#include "ofxhost/Property.h"

#include <optional>
#include <string>
#include <vector>

namespace ofxhost::command {

struct ClipSummary {
    std::string name;
    std::string label;
    std::vector<std::string> components;
    bool optional = false;
    bool isMask = false;
    bool temporalAccess = false;
    bool supportsTiles = false;
};

struct ParamSummary {
    std::string name;
    std::string type;
    std::string label;
    std::string hint;
    std::string parent;
    bool enabled = true;
    bool secret = false;
    std::optional<ParamValue> defaultValue;
    // Empty for types without a range; one number per component otherwise.
    std::vector<double> minimum;
    std::vector<double> maximum;
    std::vector<double> displayMinimum;
    std::vector<double> displayMaximum;
    std::vector<std::string> optionLabels;
    std::vector<std::string> optionValues; // string choices only
};

// What `ofxhost describe` reports about a plug-in in one context.
struct EffectSummary {
    std::string identifier;
    std::string version;
    std::string label;
    std::string shortLabel;
    std::string longLabel;
    std::string group;
    std::string description;
    std::string bundlePath;
    std::vector<std::string> contexts;
    std::string context;
    // The descriptor's other properties, in declaration order; valid while the plug-in is loaded.
    std::vector<const Property*> declarations;
    std::vector<ClipSummary> clips;
    std::vector<ParamSummary> params;
};

EffectSummary summarize(const Plugin& plugin, const std::string& context);

} // namespace ofxhost::command
