#pragma once

#include "ofxhost/HandleRegistry.h"
#include "ofxhost/PropertySet.h"

#include <ofxImageEffect.h>

#include <string>

namespace ofxhost {

class EffectObject;

// A clip of a context descriptor (what the plug-in declared) or of an instance.
class Clip {
public:
    // A clip the plug-in defines on a descriptor.
    Clip(EffectObject& effect, const std::string& name);
    // The instance's clip for a descriptor clip.
    Clip(EffectObject& effect, const Clip& descriptor);

    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static Clip* fromHandle(OfxImageClipHandle handle);

    EffectObject& effect() { return effect_; }
    const std::string& name() const { return name_; }
    PropertySet& properties() { return properties_; }
    const PropertySet& properties() const { return properties_; }

private:
    EffectObject& effect_;
    std::string name_;
    PropertySet properties_;
    HandleRegistration<Clip> registration_{this, this};
};

} // namespace ofxhost
