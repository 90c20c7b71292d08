#include "ofxhost/Clip.h"

#include "ofxhost/ClipProperties.h"

namespace ofxhost {

Clip::Clip(EffectObject& effect, const std::string& name)
    : effect_(effect), name_(name), properties_("clip descriptor '" + name + "'") {
    declareClipDescriptor(properties_, name);
}

Clip::Clip(EffectObject& effect, const Clip& descriptor)
    : effect_(effect), name_(descriptor.name()), properties_("clip '" + descriptor.name() + "'") {
    declareClipInstance(properties_, descriptor.properties());
}

Clip* Clip::fromHandle(OfxImageClipHandle handle) {
    return HandleRegistry<Clip>::find(handle);
}

} // namespace ofxhost
