#include "ContextNames.h"

#include "CommandLine.h"

#include "ofxhost/Errors.h"

#include <ofxImageEffect.h>

#include <algorithm>
#include <cctype>

namespace ofxhost::command {

namespace {

const std::string contextPrefix = "OfxImageEffectContext";

} // namespace

std::string contextFromShortName(const std::string& shortName) {
    if (shortName == "filter") {
        return kOfxImageEffectContextFilter;
    }
    if (shortName == "general") {
        return kOfxImageEffectContextGeneral;
    }
    throw UsageError("unknown context '" + shortName + "' (filter or general)");
}

std::string shortContextName(const std::string& context) {
    if (context.rfind(contextPrefix, 0) != 0) {
        return context;
    }
    std::string name = context.substr(contextPrefix.size());
    if (!name.empty()) {
        name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    }
    return name;
}

std::string chooseContext(const Plugin& plugin, const std::string& requested) {
    std::vector<std::string> contexts = plugin.contexts();
    if (requested.empty()) {
        bool hasFilter = std::find(contexts.begin(), contexts.end(),
                                   kOfxImageEffectContextFilter) != contexts.end();
        return hasFilter ? kOfxImageEffectContextFilter : contexts.front();
    }
    if (std::find(contexts.begin(), contexts.end(), requested) == contexts.end()) {
        throw HostError("plug-in '" + plugin.identifier() + "' does not work in the " +
                        shortContextName(requested) + " context");
    }
    return requested;
}

} // namespace ofxhost::command
