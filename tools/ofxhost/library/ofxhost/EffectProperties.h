#pragma once

#include "ofxhost/ProjectSettings.h"

#include <optional>
#include <string>

namespace ofxhost {

class PropertySet;

// What the plug-in declares about its effect in describe and describe-in-context; without a
// bundle path the descriptor has no kOfxPluginPropFilePath.
void declareEffectDescriptor(PropertySet& properties, const std::optional<std::string>& bundlePath);

// An instance carries the declarations of its context's descriptor (read-only) and what the host
// tells it about the project; the plug-in writes its instance data and a few preferences.
void declareEffectInstance(PropertySet& properties, const PropertySet& descriptor,
                           const std::string& context, const ProjectSettings& project,
                           void* descriptorHandle);

} // namespace ofxhost
