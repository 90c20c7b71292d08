#include "EffectSummary.h"

#include "ContextNames.h"

#include <ofxImageEffect.h>

#include <algorithm>

namespace ofxhost::command {

namespace {

// Reported on their own rather than among the declarations.
const std::vector<std::string> identityProperties = {kOfxPropType,
                                                     kOfxPropLabel,
                                                     kOfxPropShortLabel,
                                                     kOfxPropLongLabel,
                                                     kOfxPropPluginDescription,
                                                     kOfxImageEffectPluginPropGrouping,
                                                     kOfxImageEffectPropSupportedContexts,
                                                     kOfxPluginPropFilePath};

std::vector<double> numbersOf(const PropertySet& properties, const char* name) {
    const Property* property = properties.find(name);
    std::vector<double> numbers;
    for (const PropertyValue& value : property->values()) {
        numbers.push_back(property->type() == PropertyType::Int ? std::get<int>(value)
                                                                : std::get<double>(value));
    }
    return numbers;
}

ClipSummary summarizeClip(const Clip& clip) {
    const PropertySet& properties = clip.properties();
    ClipSummary summary;
    summary.name = clip.name();
    summary.label = properties.getString(kOfxPropLabel);
    summary.components = properties.getStrings(kOfxImageEffectPropSupportedComponents);
    summary.optional = properties.getInt(kOfxImageClipPropOptional) != 0;
    summary.isMask = properties.getInt(kOfxImageClipPropIsMask) != 0;
    summary.temporalAccess = properties.getInt(kOfxImageEffectPropTemporalClipAccess) != 0;
    summary.supportsTiles = properties.getInt(kOfxImageEffectPropSupportsTiles) != 0;
    return summary;
}

ParamSummary summarizeParam(const Param& param) {
    const PropertySet& properties = param.properties();
    ParamSummary summary;
    summary.name = param.name();
    summary.type = paramTypeLabel(param.type());
    summary.label = properties.getString(kOfxPropLabel);
    summary.hint = properties.getString(kOfxParamPropHint);
    if (properties.has(kOfxParamPropParent)) {
        summary.parent = properties.getString(kOfxParamPropParent);
    }
    summary.enabled = properties.getInt(kOfxParamPropEnabled) != 0;
    summary.secret = properties.getInt(kOfxParamPropSecret) != 0;
    if (holdsValue(param.type())) {
        summary.defaultValue = param.toParamValue(param.defaultValue());
    }
    if (hasRange(param.type())) {
        summary.minimum = numbersOf(properties, kOfxParamPropMin);
        summary.maximum = numbersOf(properties, kOfxParamPropMax);
        summary.displayMinimum = numbersOf(properties, kOfxParamPropDisplayMin);
        summary.displayMaximum = numbersOf(properties, kOfxParamPropDisplayMax);
    }
    if (properties.has(kOfxParamPropChoiceOption)) {
        summary.optionLabels = properties.getStrings(kOfxParamPropChoiceOption);
    }
    if (properties.has(kOfxParamPropChoiceEnum)) {
        summary.optionValues = properties.getStrings(kOfxParamPropChoiceEnum);
    }
    return summary;
}

} // namespace

EffectSummary summarize(const Plugin& plugin, const std::string& context) {
    const EffectObject& descriptor = plugin.contextDescriptor(context);
    const PropertySet& properties = descriptor.properties();
    EffectSummary summary;
    summary.identifier = plugin.identifier();
    summary.version =
        std::to_string(plugin.versionMajor()) + "." + std::to_string(plugin.versionMinor());
    summary.label = properties.getString(kOfxPropLabel);
    summary.shortLabel = properties.getString(kOfxPropShortLabel);
    summary.longLabel = properties.getString(kOfxPropLongLabel);
    summary.group = properties.getString(kOfxImageEffectPluginPropGrouping);
    summary.description = properties.getString(kOfxPropPluginDescription);
    summary.bundlePath = properties.getString(kOfxPluginPropFilePath);
    for (const std::string& supported :
         properties.getStrings(kOfxImageEffectPropSupportedContexts)) {
        summary.contexts.push_back(shortContextName(supported));
    }
    summary.context = shortContextName(context);
    for (const Property* property : properties.properties()) {
        if (std::find(identityProperties.begin(), identityProperties.end(), property->name()) ==
            identityProperties.end()) {
            summary.declarations.push_back(property);
        }
    }
    for (const auto& clip : descriptor.clips()) {
        summary.clips.push_back(summarizeClip(*clip));
    }
    for (const auto& param : descriptor.params().params()) {
        summary.params.push_back(summarizeParam(*param));
    }
    return summary;
}

} // namespace ofxhost::command
