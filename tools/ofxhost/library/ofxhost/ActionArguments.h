#pragma once

#include "ofxhost/PropertySet.h"
#include "ofxhost/RenderTypes.h"

#include <memory>
#include <string>

namespace ofxhost {

// The inArgs property sets the host builds for its actions; all read-only to the plug-in.
std::unique_ptr<PropertySet> describeInContextArguments(const std::string& context);
std::unique_ptr<PropertySet> changeBracketArguments(const std::string& reason);
std::unique_ptr<PropertySet> instanceChangedArguments(const std::string& type,
                                                      const std::string& name,
                                                      const std::string& reason, double time);
std::unique_ptr<PropertySet> sequenceRenderArguments(const RenderSettings& settings);
std::unique_ptr<PropertySet> renderArguments(const RenderSettings& settings, double time,
                                             const std::string& field, const OfxRectI& window);

} // namespace ofxhost
