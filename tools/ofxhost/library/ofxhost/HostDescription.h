#pragma once

namespace ofxhost {

class PropertySet;

// The host descriptor handed to plug-ins in setHost: what this host is and supports.
void declareHostDescription(PropertySet& properties);

} // namespace ofxhost
