#pragma once

#include <string>

namespace ofxhost {

class PropertySet;

// What the plug-in declares about a clip in describe-in-context.
void declareClipDescriptor(PropertySet& properties, const std::string& name);

// A clip of an instance: its descriptor's declarations (read-only) and the host's facts about
// the images it delivers, always float RGBA, premultiplied, square pixels, unfielded.
void declareClipInstance(PropertySet& properties, const PropertySet& descriptor);

} // namespace ofxhost
